#pragma once

#include <string>
#include <string_view>

#include "platform/net/http_client.h"

namespace platform {

// Percent-escapes every byte but the unreserved ones (letters, digits, "-", ".", "_", "~").
std::string url_escape(std::string_view text);
// The body of a form post: name=value pairs, escaped, joined with "&".
std::string form_encode(const FormFields& fields);
// Whether the address is http or https with a host, so nothing else (file, ftp, ...) is fetched.
bool is_web_address(std::string_view url);
// The text as it may appear in a log line: control characters replaced, length capped.
std::string printable(std::string_view text, std::size_t cap = 300);

}  // namespace platform
