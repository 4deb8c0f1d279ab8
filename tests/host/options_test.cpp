// The command line as main() reads it, in process: the bounds of every number on both sides, what
// each flag turns on, and the defaults taken from the environment.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"

namespace {

namespace fs = std::filesystem;

// Splits on whitespace alone, so "--size 64x64" gives two arguments and an empty line gives none.
// There is no quoting: a path with a space in it would fall apart into several arguments.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// A directory on disk for the tests whose options name files. The process id in its name keeps
// test processes running side by side apart, and the destructor takes it away at the end of the
// test.
struct Scratch {
  fs::path dir = fs::temp_directory_path() / ("options_test_" + std::to_string(::getpid()));
  Scratch() {
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the file is on disk before any
    // line is parsed. Its one byte is no recording: the cases that accept it expect the parser to
    // look at the path and not at the content.
    std::ofstream(dir / "run.replay") << "x";
  }
  ~Scratch() {
    // With an error code remove_all reports a failed removal instead of throwing, and an exception
    // leaving a destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string at(const std::string& name) const { return (dir / name).string(); }
};

const app::Environment kHome{{"HOME", "/home/player"}};

// The default environment has a home, because a line without --prefs is refused when no place for
// the store can be worked out. Tests about that place pass an environment of their own.
app::ParseResult parse(const std::string& line, const app::Environment& env = kHome) {
  return app::parse_options(words(line), env);
}

TEST(CommandLineOptions, EveryNumberIsTakenAtItsBoundsAndRefusedJustPastThem) {
  struct Case {
    const char* line;
    bool accepted;
  };
  // Bounds come in pairs, the last value taken beside the first one refused: 2147483647 is the
  // largest 32-bit signed number, 18446744073709551615 the largest 64-bit unsigned one. Every
  // headless line also has --frames or --autoplay, since --headless alone is refused and would
  // hide the number under test.
  const Case cases[] = {
      {"--headless --frames 1", true},
      {"--headless --frames 0", false},
      {"--headless --frames 2147483647", true},
      {"--headless --frames 2147483648", false},
      {"--headless --frames 1 --hz 10", true},
      {"--headless --frames 1 --hz 9", false},
      {"--headless --frames 1 --hz 1000", true},
      {"--headless --frames 1 --hz 1001", false},
      {"--headless --frames 1 --seed 0", true},
      {"--headless --frames 1 --seed 18446744073709551615", true},
      {"--headless --frames 1 --seed 18446744073709551616", false},
      {"--headless --frames 1 --seed -0", false},
      {"--headless --frames 1 --seed 1x", false},
      {"--headless --autoplay 1", true},
      {"--headless --autoplay 0", false},
      {"--headless --autoplay 1 --pilot-coin-reserve 0", true},
      {"--headless --autoplay 1 --pilot-coin-reserve -1", false},
      {"--size 64x64", true},
      {"--size 63x64", false},
      {"--size 64x63", false},
      {"--size 16384x16384", true},
      {"--size 16385x720", false},
      {"--size 1280x16385", false},
      {"--size 1280x720x", false},
      {"--size 1280*720", false},
      {"--size 1280x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const app::ParseResult r = parse(c.line);
    // Comparing with the expected answer catches a wrong refusal as well as a wrong acceptance;
    // the parser's text is printed to tell which reason it gave.
    EXPECT_EQ(r.options.has_value(), c.accepted) << r.text;
    if (!c.accepted) {
      EXPECT_EQ(r.exit_status, 2);
      // rfind from position 0 can match only at the very start, so a result of 0 means that the
      // message begins with the program's name.
      EXPECT_EQ(r.text.rfind("mosquito: ", 0), 0u) << r.text;
    }
  }
}

TEST(CommandLineOptions, TheValuesGivenAreTheValuesKept) {
  const app::ParseResult r =
      parse("--frames 7 --seed 18446744073709551615 --hz 144 --size 800x600");
  // ASSERT leaves the test here on a refusal; going on would dereference an empty optional.
  ASSERT_TRUE(r.options) << r.text;
  const app::Options& o = *r.options;
  EXPECT_EQ(o.frames, 7);
  // The largest seed would come out changed if it passed through a signed or narrower type on the
  // way.
  EXPECT_EQ(o.seed, UINT64_MAX);
  EXPECT_EQ(o.hz, 144);
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  EXPECT_FALSE(o.headless);
  EXPECT_FALSE(o.autoplay);

  // No arguments at all is a valid command line. Frames and seed stay unset, while rate and size
  // have defaults.
  const app::ParseResult bare = parse("");
  ASSERT_TRUE(bare.options) << bare.text;
  EXPECT_FALSE(bare.options->frames);
  EXPECT_FALSE(bare.options->seed);
  EXPECT_EQ(bare.options->hz, 60);
  EXPECT_EQ(bare.options->width, 1280);
  EXPECT_EQ(bare.options->height, 720);
}

TEST(CommandLineOptions, ReachabilityIsAsToldOrLeftToTheMachine) {
  EXPECT_EQ(parse("--online").options->online, true);
  // An empty optional does not equal false, so this passes only if --offline stored an answer. The
  // last check is the third state, where nothing was said.
  EXPECT_EQ(parse("--offline").options->online, false);
  EXPECT_FALSE(parse("").options->online);
}

TEST(CommandLineOptions, OnlyASizeOrFullScreenChoosesThePlacement) {
  struct Case {
    const char* line;
    bool chosen;
  };
  // The last case shows that giving just any option does not count as choosing a placement.
  for (const Case& c : {Case{"", false}, Case{"--size 800x600", true}, Case{"--fullscreen", true},
                        Case{"--frames 3 --hz 30", false}}) {
    SCOPED_TRACE(c.line);
    const app::ParseResult r = parse(c.line);
    ASSERT_TRUE(r.options) << r.text;
    EXPECT_EQ(r.options->placement_chosen, c.chosen);
  }
}

TEST(CommandLineOptions, TheCarefulPilotSetsThreeOfTheFourHabits) {
  const app::ParseResult careful = parse("--headless --autoplay 2 --pilot-careful");
  ASSERT_TRUE(careful.options) << careful.text;
  EXPECT_EQ(careful.options->autoplay, 2);
  EXPECT_TRUE(careful.options->pilot_first_skin);
  EXPECT_TRUE(careful.options->pilot_no_speed_ups);
  EXPECT_TRUE(careful.options->pilot_early_lift_off);
  // The habit that --pilot-careful leaves out: whoever wants it has to give --pilot-no-videos as
  // well.
  EXPECT_FALSE(careful.options->pilot_no_videos);

  // A coin reserve is a number of its own and must not switch on any of the careful habits.
  const app::ParseResult player = parse("--headless --autoplay 1 --pilot-coin-reserve 250");
  ASSERT_TRUE(player.options) << player.text;
  EXPECT_FALSE(player.options->pilot_first_skin);
  EXPECT_FALSE(player.options->pilot_no_speed_ups);
  EXPECT_FALSE(player.options->pilot_early_lift_off);
  EXPECT_EQ(player.options->pilot_coin_reserve, 250);
}

// Each habit of the pilot alone, with and without the pilot.
TEST(CommandLineOptions, EveryPilotHabitNeedsThePilot) {
  for (const char* habit :
       {"--pilot-careful", "--pilot-first-skin", "--pilot-no-speed-ups", "--pilot-no-videos",
        "--pilot-early-lift-off", "--pilot-coin-reserve 5"}) {
    SCOPED_TRACE(habit);
    // --frames 1 already gives the headless run its length, so the missing pilot is the only thing
    // left to object to. The habit is appended as text and split by parse(), which is how
    // "--pilot-coin-reserve 5" becomes a flag and its value.
    const app::ParseResult alone = parse(std::string("--headless --frames 1 ") + habit);
    EXPECT_FALSE(alone.options);
    EXPECT_NE(alone.text.find("add --autoplay N"), std::string::npos) << alone.text;
    // The same habit passes once the pilot is there, so the refusal above was not about the flag
    // itself.
    EXPECT_TRUE(parse(std::string("--headless --autoplay 1 ") + habit).options);
  }
}

TEST(CommandLineOptions, OptionsThatCannotGoTogetherAreRefusedWithTheReason) {
  // Must come before the cases: they build their paths from it, and the parser's answers depend on
  // run.replay existing and missing.replay not existing.
  Scratch s;
  const std::string replay = s.at("run.replay");
  struct Case {
    std::string line;
    const char* says;  // empty: accepted
  };
  // Most refusals have an accepted neighbour that differs in one detail. A record path of
  // p.sqlite3.lock is refused as the store's own file while p.sqlite3.locks passes, so names are
  // compared whole and not by their beginning.
  const Case cases[] = {
      {"--headless", "--headless needs"},
      {"--headless --replay " + replay, ""},
      {"--replay " + replay, ""},
      {"--autoplay 1 --replay " + replay, "--autoplay and --replay"},
      {"--hz 60 --replay " + replay, "--hz and --replay"},
      {"--headless --frames 1 --screenshot " + s.at("shot.png"), "--screenshot draws"},
      {"--frames 1 --screenshot " + s.at("shot.png"), ""},
      {"--frames 1 --screenshot " + s.at("same") + " --record " + s.at("same"),
       "--record and --screenshot name the same file"},
      {"--frames 1 --record " + s.at("run.replay") + " --replay " + replay, "name the same file"},
      {"--frames 1 --record " + s.at("a.replay") + " --replay " + replay, ""},
      {"--frames 1 --prefs " + s.at("p.sqlite3") + " --record " + s.at("p.sqlite3.lock"),
       "a file of the preference store"},
      {"--frames 1 --prefs " + s.at("p.sqlite3") + " --record " + s.at("p.sqlite3.locks"), ""},
      {"--frames 1 --record " + s.at("missing/out.replay"), "no such directory"},
      {"--frames 1 --record " + s.dir.string(), "is a directory"},
      {"--frames 1 --replay " + s.at("missing.replay"), "no such file"},
      {"--frames 1 --replay " + s.dir.string(), "is a directory"},
      {"--frames 1 --config " + s.dir.string(), "is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const app::ParseResult r = parse(c.line);
    // Tests the first character: an empty string starts with its terminating zero, which marks a
    // line that must be accepted.
    if (*c.says) {
      EXPECT_FALSE(r.options);
      EXPECT_NE(r.text.find(c.says), std::string::npos) << r.text;
    } else {
      EXPECT_TRUE(r.options) << r.text;
    }
  }
}

TEST(CommandLineOptions, TheStoreWrittenOverIsNamedAsTheUserKnowsIt) {
  Scratch s;
  // The default store is "the preference store"; a chosen one is --prefs.
  const app::Environment env{{"XDG_DATA_HOME", s.dir.string()}};
  // The folder has to exist, or the refusal could be about a missing directory instead of the
  // clash of names.
  fs::create_directories(s.dir / "mosquito-bite");
  const std::string store = s.at("mosquito-bite/prefs.sqlite3");
  const app::ParseResult by_default = parse("--frames 1 --record " + store, env);
  EXPECT_NE(by_default.text.find("--record and the preference store"), std::string::npos)
      << by_default.text;
  // Store path and environment are the same as before; only the presence of --prefs changes the
  // name used in the message.
  const app::ParseResult chosen = parse("--frames 1 --prefs " + store + " --record " + store, env);
  EXPECT_NE(chosen.text.find("--record and --prefs"), std::string::npos) << chosen.text;
}

TEST(CommandLineOptions, TheStoreLivesInTheDataFolderTheEnvironmentGives) {
  struct Case {
    app::Environment env;
    const char* prefs;
    const char* window;
  };
  // An absolute XDG_DATA_HOME wins, then .local/share under an absolute HOME. With neither, both
  // paths are empty and parsing a line without --prefs fails.
  const Case cases[] = {
      {{{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/p"}},
       "/data/mosquito-bite/prefs.sqlite3",
       "/data/mosquito-bite/window.json"},
      {{{"HOME", "/home/p"}},
       "/home/p/.local/share/mosquito-bite/prefs.sqlite3",
       "/home/p/.local/share/mosquito-bite/window.json"},
      // A relative or empty data folder is not a place: the home is.
      {{{"XDG_DATA_HOME", "data"}, {"HOME", "/home/p"}},
       "/home/p/.local/share/mosquito-bite/prefs.sqlite3",
       "/home/p/.local/share/mosquito-bite/window.json"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}},
       "/home/p/.local/share/mosquito-bite/prefs.sqlite3",
       "/home/p/.local/share/mosquito-bite/window.json"},
      {{{"HOME", "home/p"}}, "", ""},
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefs);
    EXPECT_EQ(app::default_prefs_path(c.env), c.prefs);
    EXPECT_EQ(app::default_window_memory_path(c.env), c.window);
    // The parser has to agree with the two path functions, and default_prefs_path records that the
    // user did not pick the store.
    const app::ParseResult r = parse("--frames 1", c.env);
    if (*c.prefs) {
      ASSERT_TRUE(r.options) << r.text;
      EXPECT_EQ(r.options->prefs_path, c.prefs);
      EXPECT_TRUE(r.options->default_prefs_path);
      EXPECT_EQ(r.options->window_memory_path, c.window);
    } else {
      EXPECT_NE(r.text.find("no place for the preference store"), std::string::npos) << r.text;
    }
  }
  // A chosen store needs no environment.
  const app::ParseResult chosen = parse("--frames 1 --prefs /tmp/p.sqlite3", {});
  ASSERT_TRUE(chosen.options) << chosen.text;
  EXPECT_EQ(chosen.options->prefs_path, "/tmp/p.sqlite3");
  EXPECT_FALSE(chosen.options->default_prefs_path);
}

// Help gives no options, just as a refusal does, so a caller must go by the exit status: 0 here, 2
// for a bad command line.
TEST(CommandLineOptions, HelpIsNoFailure) {
  const app::ParseResult r = parse("--help");
  EXPECT_FALSE(r.options);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_NE(r.text.find("--autoplay"), std::string::npos);
}

}  // namespace
