// The plain parsers of the remote services: Base64, addresses, picture headers, the settings
// file, the replies of the ad-ID and cross-promotion servers, and the package lookup.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "game/services/AdsIDGet.h"
#include "game/services/PromoRetriveData.h"
#include "platform/desktop/freedesktop_package_manager.h"
#include "platform/net/http_remote_config.h"
#include "platform/net/url.h"
#include "platform/pictures/image_decoder.h"
#include "platform/services/settings.h"
#include "platform/text/base64.h"
#include "platform/text/json_text.h"
#include "png_writer.h"

namespace {

// Copies byte for byte, so zero and high bytes survive and the result compares directly with
// expected text.
std::string as_text(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The good texts cover each ending a Base64 text can have: none at all, two padding signs, one,
// and a full last group. The expected bytes hold no NUL, since comparing with a char pointer would
// stop there.
TEST(Base64, DecodesStandardTextAndRefusesEverythingElse) {
  const std::pair<const char*, const char*> good[] = {
      {"", ""},        {"Zg==", "f"},        {"Zm8=", "fo"},
      {"Zm9v", "foo"}, {"Zm9vYg==", "foob"}, {"+/+/", "\xfb\xff\xbf"}};
  for (const auto& [text, bytes] : good) {
    const auto decoded = platform::base64_decode(text);
    ASSERT_TRUE(decoded) << text;
    EXPECT_EQ(as_text(*decoded), bytes) << text;
  }
  // Besides wrong lengths, misplaced padding, blanks and foreign signs, leftover bits must be
  // zero. In "Zg==" the g is 32, 100000 in binary, and its low four bits are unused zeros; the h
  // of "Zh==" is 33, which sets one of them. Likewise the 9 of "Zm9=" is 61 and sets one of the
  // two bits that the 8 of "Zm8=" leaves clear.
  for (const char* bad : {"Zg=", "Zg", "Z===", "====", "Zg==Zg==", "Zm9v\n", "Zm 9",
                          "Zm9v-_==", "Zh==", "Zm9=", "*m9v"})
    EXPECT_FALSE(platform::base64_decode(bad)) << bad;
}

TEST(Url, EscapesAllButUnreservedBytesAndKnowsWebAddresses) {
  EXPECT_EQ(platform::url_escape("a.b_c-d~9"), "a.b_c-d~9");
  // The percent sign is escaped too and becomes %25, so escaping a text twice changes it twice.
  EXPECT_EQ(platform::url_escape("a b/c?d&e=f%"), "a%20b%2Fc%3Fd%26e%3Df%25");
  // Values are escaped before the pairs are joined, so an ampersand inside a value becomes %26 and
  // cannot start a new pair.
  EXPECT_EQ(platform::form_encode({{"pkg_name", "a b"}, {"x", "&"}}), "pkg_name=a%20b&x=%26");
  // The scheme is matched in either case, and a port, path or query may follow the host.
  for (const char* yes : {"http://h", "https://h/p?q", "HTTPS://H:80/"})
    EXPECT_TRUE(platform::is_web_address(yes)) << yes;
  for (const char* no :
       {"", "http://", "https:///p", "file:///x", "ftp://h", "http://h/ p", "http://h/\n", "//h"})
    EXPECT_FALSE(platform::is_web_address(no)) << no;
}

TEST(ImageHeader, ReadsPngAndJpegSizesAndNothingElse) {
  const std::string png = standin::banner_png(0, 40, 20);
  const auto header =
      platform::read_image_header({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()});
  ASSERT_TRUE(header);
  EXPECT_EQ(header->width, 40);
  EXPECT_EQ(header->height, 20);
  // A baseline JPEG start: SOI, an APP0 segment, then SOF0 with height 300 and width 600.
  const std::uint8_t jpeg[] = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x04, 0x00, 0x00, 0xff, 0xc0, 0x00,
                               0x11, 0x08, 0x01, 0x2c, 0x02, 0x58, 0x03, 0x01, 0x22, 0x00};
  const auto j = platform::read_image_header(jpeg);
  ASSERT_TRUE(j);
  EXPECT_EQ(j->format, platform::ImageHeader::Format::Jpeg);
  // The frame header holds the height before the width, each high byte first: 0x01 0x2c is 256 +
  // 44 = 300, and 0x02 0x58 is 512 + 88 = 600. Swapping the two reads would show here because the
  // sizes differ.
  EXPECT_EQ(j->width, 600);
  EXPECT_EQ(j->height, 300);
  // The PNG is cut after 20 bytes: 8 of signature, 8 of chunk length and type, and 4 of width, so
  // the height is gone. The last text is a JPEG segment whose length of 1 is less than the two
  // length bytes themselves; its size is given because it contains a NUL.
  for (const std::string& bad :
       {std::string("GIF89a"), png.substr(0, 20), std::string("\xff\xd8\xff\xe0\x00\x01", 6)})
    EXPECT_FALSE(platform::read_image_header(
        {reinterpret_cast<const std::uint8_t*>(bad.data()), bad.size()}));
}

TEST(Json, NestingBeyondTheLimitIsRefused) {
  // Gives n arrays inside one another, so depth(2) is "[[]]". The limit itself is still accepted.
  const auto depth = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
  EXPECT_TRUE(platform::parse_json(depth(platform::kMaxJsonDepth)));
  std::string error;
  // A depth this far past the limit would strain the stack of a parser that recurses once a level,
  // so a clean refusal with a reason matters here, not just a false result.
  EXPECT_FALSE(platform::parse_json(depth(100000), &error));
  EXPECT_NE(error.find("deeper"), std::string::npos);
  // A number and a text of the same digits give the same form, and an absent member gives empty
  // text, so one comparison with "0" serves a reply of either kind.
  EXPECT_EQ(platform::text_form(nlohmann::json::parse(R"({"status":0})"), "status"), "0");
  EXPECT_EQ(platform::text_form(nlohmann::json::parse(R"({"status":"0"})"), "status"), "0");
  EXPECT_EQ(platform::text_form(nlohmann::json::parse(R"({})"), "status"), "");
}

// Both test flags are false in this file because their default is true; a member that was skipped
// would otherwise look as if it had been read.
TEST(SettingsFile, ReadsEveryMemberReportsStrangersAndRefusesWrongKinds) {
  const auto ok = platform::parse_settings(R"({"package_id":"a.b","remote_config_url":"http://h/rc",
      "promo_list_url":"https://h/l","promo_detail_url":"https://h/d?id=","store_base":"https://s",
      "ad_id_server":"http://h/frontlink/api.php","remote_config_test":false,"ad_id_test":false,
      "installed_packages":["com.a","com_b"],"ads":{"main":{}},"colour":"red"})");
  ASSERT_TRUE(ok.settings) << ok.error;
  const platform::Settings& s = *ok.settings;
  EXPECT_EQ(s.package_id, "a.b");
  EXPECT_EQ(s.remote_config_url, "http://h/rc");
  EXPECT_EQ(s.promo_list_url, "https://h/l");
  EXPECT_EQ(s.promo_detail_url, "https://h/d?id=");
  EXPECT_EQ(s.store_base, "https://s");
  EXPECT_FALSE(s.remote_config_test);
  EXPECT_FALSE(s.ad_id_test);
  EXPECT_TRUE(s.ads.contains("main"));
  EXPECT_EQ(s.installed_packages, (std::vector<std::string>{"com.a", "com_b"}));
  // An unknown member costs a warning that names it but does not refuse the file. A count of
  // exactly one also shows that the known members raise none.
  ASSERT_EQ(ok.warnings.size(), 1u);
  EXPECT_NE(ok.warnings[0].find("colour"), std::string::npos);

  const auto defaults = platform::parse_settings("{}");
  ASSERT_TRUE(defaults.settings);
  EXPECT_TRUE(defaults.settings->remote_config_test) << "without settings nothing goes online";
  EXPECT_TRUE(defaults.settings->ad_id_test);
  EXPECT_TRUE(defaults.settings->remote_config_url.empty());

  // Each text breaks one rule: the kind of a member or of a list's element, the scheme of an
  // address, a package identifier that must not be empty, an object at the root, or complete JSON.
  // Every refusal must come with a reason as well as without settings.
  for (const char* bad :
       {R"({"package_id":7})", R"({"remote_config_test":"no"})", R"({"ads":[]})",
        R"({"promo_list_url":"file:///etc/passwd"})", R"({"installed_packages":"com.a"})",
        R"({"installed_packages":[1]})", R"({"package_id":""})", "[]", "{", ""}) {
    const auto r = platform::parse_settings(bad);
    EXPECT_FALSE(r.settings) << bad;
    EXPECT_FALSE(r.error.empty()) << bad;
  }
}

// The reply carries an unknown member, "extra", which is passed over. The counter is 2147483647,
// the largest value of a 32-bit int, so the upper limit is accepted.
TEST(AdsIDReply, MapsMembersByNameAndRefusesOtherKinds) {
  const auto d =
      game::ParseAdsIDReply(R"({"status":"1","package_name":"p","ads_status":"off","ads_second":-5,
      "data":{"ads_counter":2147483647,"splash_counter":1,"admob_banner":"","adx_rewarded":"r"},"extra":[1]})");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->status, "1");
  EXPECT_EQ(d->ads_status, "off");
  EXPECT_EQ(d->ads_second, -5);
  EXPECT_TRUE(d->has_data);
  EXPECT_EQ(d->data.ads_counter, 2147483647);
  EXPECT_EQ(d->data.adx_rewarded, "r");
  EXPECT_EQ(d->data.admob_full_middle, "") << "absent members keep their defaults";
  // An empty object is a valid reply. The has_ flags tell a member that was absent from one that
  // was sent empty.
  const auto bare = game::ParseAdsIDReply("{}");
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare->has_status);
  EXPECT_FALSE(bare->has_data);
  // The numbers lie one above the largest and one below the smallest 32-bit int, and 1.5 is
  // refused, not rounded. A null counts as a wrong kind, not as an absent member.
  for (const char* bad :
       {R"({"status":1})", R"({"ads_second":2147483648})", R"({"ads_second":1.5})",
        R"({"data":{"splash_counter":-2147483649}})", R"({"data":[]})",
        R"({"data":{"admob_banner":null}})", R"("text")", "not json"})
    EXPECT_FALSE(game::ParseAdsIDReply(bad)) << bad;
}

TEST(AdsIDReply, AMemberOutsideItsOwnPlaceIsIgnored) {
  // Each setting is read only where the server puts it: at the top or inside "data", never both.
  for (const game::AdSetting& s : game::kAdSettings) {
    if (!s.fetched()) continue;
    // The value has the kind the setting expects, so the reply cannot be refused for its kind and
    // the test reaches the question of place.
    const std::string value = s.number() ? "7" : R"("moved")";
    const std::string member = "\"" + std::string(s.member) + "\":" + value;
    // Puts the member in the opposite place. A text setting m that belongs in "data" gives
    // {"m":"moved","data":{}}, and one that belongs at the top gives {"data":{"m":"moved"}}.
    const std::string body =
        s.in_data() ? "{" + member + R"(,"data":{}})" : R"({"data":{)" + member + "}}";
    const auto parsed = game::ParseAdsIDReply(body);
    ASSERT_TRUE(parsed) << body;
    const game::Data& d = *parsed;
    const game::Data fresh;
    // A setting refers to its field through member pointers, and those that are null do not apply
    // to it. The field must equal that of a newly made Data, whatever the default is.
    if (s.top_text) {
      EXPECT_EQ(d.*s.top_text, fresh.*s.top_text) << body;
    }
    if (s.top_number) {
      EXPECT_EQ(d.*s.top_number, fresh.*s.top_number) << body;
    }
    if (s.data_text) {
      EXPECT_EQ(d.data.*s.data_text, fresh.data.*s.data_text) << body;
    }
    if (s.data_number) {
      EXPECT_EQ(d.data.*s.data_number, fresh.data.*s.data_number) << body;
    }
  }
}

// Ad unit ids and every other text setting are short codes: 512 bytes fit, one more refuses the
// reply, wherever the setting lies.
TEST(AdsIDReply, ATextSettingLongerThanAnyCodeRefusesTheReply) {
  // These two are listed by hand; the other names come from the table, so a text setting added
  // there is tested without a change here.
  std::vector<std::string> texts = {"status", "package_name"};
  for (const game::AdSetting& s : game::kAdSettings)
    if (s.fetched() && (s.top_text || s.data_text)) texts.emplace_back(s.member);
  // Guards the loop below: with an empty table it would run over the two names above and pass
  // while testing little.
  ASSERT_GT(texts.size(), 4u);
  for (const std::string& member : texts) {
    // A name that the table does not place in "data" is sent at the top level. With the member in
    // the wrong place it would be ignored, and the 513-byte text would be accepted.
    const bool in_data = std::any_of(
        std::begin(game::kAdSettings), std::end(game::kAdSettings),
        [&](const game::AdSetting& s) { return s.fetched() && s.member == member && s.in_data(); });
    for (const std::size_t length : {std::size_t{512}, std::size_t{513}}) {
      const std::string pair = "\"" + member + "\":\"" + std::string(length, 'u') + "\"";
      const std::string body = in_data ? R"({"data":{)" + pair + "}}" : "{" + pair + "}";
      std::string error;
      const auto parsed = game::ParseAdsIDReply(body, &error);
      EXPECT_EQ(parsed.has_value(), length == 512) << member << " of " << length;
      if (!parsed) {
        // The reason states the length that was found, not the limit.
        EXPECT_NE(error.find("513 bytes long"), std::string::npos) << error;
      }
    }
  }
  // Identifiers in the promotion list have a tighter limit than the settings: 256 bytes refuse the
  // reply, and dropping one byte to 255 lets it pass.
  const std::string id(256, 'p');
  EXPECT_FALSE(game::ParsePromoList(R"({"status":1,"top_games":[{"id1":")" + id +
                                    R"(","id2":"b","id3":"c"}]})"));
  EXPECT_TRUE(game::ParsePromoList(R"({"status":1,"top_games":[{"id1":")" + id.substr(1) +
                                   R"(","id2":"b","id3":"c"}]})"));
}

TEST(PromoReplies, ReadTheListAndTheLastPictureAndRefuseMissingOrWrongMembers) {
  const auto list = game::ParsePromoList(
      R"({"status":1,"top_games":[{"id1":"a","id2":"b","id3":"c"},{"id1":"d","id2":"e","id3":"f"}]})");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->top_games.size(), 2u);
  EXPECT_EQ(list->top_games[1].id3, "f");
  // A zero status, as number or text, is accepted without "top_games", while {"status":"1"} below
  // is refused for lacking it.
  EXPECT_TRUE(game::ParsePromoList(R"({"status":0})")->status_zero);
  EXPECT_TRUE(game::ParsePromoList(R"({"status":"0"})")->status_zero);
  for (const char* bad :
       {R"({"status":"1"})", R"({"top_games":{}})", R"({"top_games":[{"id1":"a","id2":"b"}]})",
        R"({"top_games":[{"id1":"a","id2":"b","id3":3}]})", R"({"top_games":[7]})", "[]"})
    EXPECT_FALSE(game::ParsePromoList(bad)) << bad;

  const auto detail = game::ParsePromoDetail(
      R"({"status":"1","ads_detail":[{"pkgName":"a","gameBnr":"first"},{"pkgName":"a","gameBnr":"last"}]})");
  ASSERT_TRUE(detail);
  // Both objects are complete, so the later one simply replaces the picture of the earlier.
  EXPECT_EQ(detail->gameBnr, "last");
  // An empty list is a valid reply with no picture, unlike a missing list, which is refused below.
  EXPECT_EQ(game::ParsePromoDetail(R"({"ads_detail":[]})")->gameBnr, "");
  for (const char* bad : {R"({"status":"1"})", R"({"ads_detail":[{"pkgName":"a"}]})",
                          R"({"ads_detail":[{"gameBnr":1,"pkgName":"a"}]})"})
    EXPECT_FALSE(game::ParsePromoDetail(bad)) << bad;
}

// A value that is not text is left out and its name is put in the skipped list, without refusing
// the reply. Empty text is a value like any other and is kept.
TEST(RemoteConfigValues, KeepTextValuesAndNameTheOthers) {
  std::vector<std::string> skipped;
  const auto values = platform::HttpRemoteConfig::parse_values(
      R"({"ids_gameseverlink":"","n":3,"t":"x"})", nullptr, &skipped);
  ASSERT_TRUE(values);
  EXPECT_EQ(values->at("ids_gameseverlink"), "");
  EXPECT_EQ(values->at("t"), "x");
  EXPECT_EQ(values->count("n"), 0u);
  EXPECT_EQ(skipped, std::vector<std::string>{"n"});
  EXPECT_FALSE(platform::HttpRemoteConfig::parse_values("[]", nullptr));
}

// Each reply and the settings file, valid as they stand, then with trailing bytes: a NUL and
// garbage must not pass as the valid part alone, wherever the NUL falls.
TEST(EveryReply, TrailingBytesAfterValidJsonAreRefused) {
  // The parsers return different types, so each is wrapped in a lambda that reports only whether
  // it succeeded. The lambdas capture nothing and so convert to plain function pointers. They take
  // a std::string because a char pointer would lose all that follows a NUL.
  const std::pair<std::string, bool (*)(const std::string&)> replies[] = {
      {R"({"package_id":"a.b"})",
       [](const std::string& t) { return platform::parse_settings(t).settings.has_value(); }},
      {R"({"status":"1","data":{"admob_banner":"b"}})",
       [](const std::string& t) { return game::ParseAdsIDReply(t).has_value(); }},
      {R"({"status":1,"top_games":[{"id1":"a","id2":"b","id3":"c"}]})",
       [](const std::string& t) { return game::ParsePromoList(t).has_value(); }},
      {R"({"status":"1","ads_detail":[{"pkgName":"a","gameBnr":"x"}]})",
       [](const std::string& t) { return game::ParsePromoDetail(t).has_value(); }},
      {R"({"ids_gameseverlink":"http://h"})",
       [](const std::string& t) {
         return platform::HttpRemoteConfig::parse_values(t, nullptr).has_value();
       }},
  };
  using namespace std::string_literals;
  for (const auto& [valid, parses] : replies) {
    EXPECT_TRUE(parses(valid)) << valid;
    EXPECT_TRUE(parses(valid + " \n\t")) << "trailing whitespace is still JSON";
    // The s suffix keeps the bytes after each NUL; as plain literals these tails would be cut at
    // it, some to nothing, and the valid text would be parsed alone.
    for (const std::string& tail : {"\0garbage"s, "\0"s, " \0{}"s, "x"s, "\0\0\0\0"s})
      EXPECT_FALSE(parses(valid + tail)) << valid << " followed by " << tail.size() << " bytes";
  }
  std::string error;
  EXPECT_FALSE(platform::parse_json("{}\0{}"s, &error));
  // Offsets count from zero: the two braces are bytes 0 and 1, so the NUL is at 2.
  EXPECT_NE(error.find("NUL byte at offset 2"), std::string::npos) << error;
}

TEST(FreedesktopPackages, ADesktopEntryInAnyDataFolderCountsAsInstalled) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that overlap in time out of each other's folder.
  const fs::path root =
      fs::temp_directory_path() / ("mosquito-packages-" + std::to_string(::getpid()));
  fs::create_directories(root / "home/applications");
  fs::create_directories(root / "flatpak/applications");
  fs::create_directories(root / "flatpak/applications/com.dir.desktop");
  // The unnamed stream is closed at the end of the statement, so the file is complete before the
  // lookups below.
  std::ofstream(root / "home/applications/com.a.desktop") << "[Desktop Entry]\n";
  std::ofstream(root / "flatpak/applications/com.b_c.desktop") << "[Desktop Entry]\n";
  std::ofstream(root / "secret.desktop") << "x";
  // Entries that exist but that no plain identifier may name.
  std::ofstream(root / "home/applications/.hidden.desktop") << "[Desktop Entry]\n";
  std::ofstream(root / "home/applications/.desktop") << "[Desktop Entry]\n";
  // The arguments are the user's data folder, the home folder and a colon-separated list of
  // further folders. The first is given, so the home folder is not needed to derive it.
  const platform::desktop::FreedesktopPackageManager packages(
      (root / "home").string(), "/nonexistent",
      "relative/dir:" + (root / "none").string() + ":" + (root / "flatpak").string());
  EXPECT_TRUE(packages.has_launch_intent("com.a"));
  EXPECT_TRUE(packages.has_launch_intent("com.b_c"));
  EXPECT_FALSE(packages.has_launch_intent("com.b.c")) << "the identifier is taken unchanged";
  EXPECT_FALSE(packages.has_launch_intent("com.dir")) << "a folder is no entry";
  // For the empty name and ".hidden" a matching file was made above, so the refusal must come from
  // the check of the identifier, not from a file that cannot be found.
  for (const char* hostile :
       {"../secret", "../../flatpak/applications/com.a", "", ".hidden", "a/b", "com.a\n"})
    EXPECT_FALSE(packages.has_launch_intent(hostile)) << hostile;
  // The user's folder, "none" and "flatpak" remain. A folder that does not exist keeps its place
  // in the list.
  EXPECT_EQ(packages.data_dirs().size(), 3u) << "relative entries are ignored";
  using platform::desktop::FreedesktopPackageManager;
  EXPECT_TRUE(FreedesktopPackageManager::plain_identifier(std::string(255, 'a')));
  EXPECT_FALSE(FreedesktopPackageManager::plain_identifier(std::string(256, 'a')));
  EXPECT_TRUE(FreedesktopPackageManager::plain_identifier("a.-_9"));
  // With both settings empty, the user's folder is derived from the home folder and the two system
  // folders stand in for the list, searched after it.
  const platform::desktop::FreedesktopPackageManager defaults("", "/home/u", "");
  EXPECT_EQ(defaults.data_dirs(),
            (std::vector<std::string>{"/home/u/.local/share", "/usr/local/share", "/usr/share"}));
  // The checks above are all of the kind that lets a test go on, so the folder is removed even
  // when one of them fails.
  fs::remove_all(root);
}

}  // namespace
