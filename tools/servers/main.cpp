// mosquito-servers: the stand-in remote services on loopback, for watching the game's chain work.
//   mosquito-servers [PORT] [ENDPOINT=MODE ...]     e.g.  mosquito-servers 8765 detail=several
// ENDPOINT is adid, config, list or detail; MODE one of those the endpoint knows (see --help).

#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include "stand_in_server.h"

namespace {

// The handler does no more than set this flag, since little else is allowed inside a signal
// handler; the shutdown itself happens in main.
volatile std::sig_atomic_t g_quit = 0;
void on_signal(int) { g_quit = 1; }

const std::map<std::string, standin::Endpoint> kEndpoints = {
    {"adid", standin::Endpoint::AdId},
    {"config", standin::Endpoint::RemoteConfig},
    {"list", standin::Endpoint::PromoList},
    {"detail", standin::Endpoint::PromoDetail}};

// The modes come from the server code, so the list needs no upkeep here. The endpoints print in
// the map's alphabetical order.
void help() {
  std::cout << "usage: mosquito-servers [PORT] [ENDPOINT=MODE ...]   (PORT defaults to 8765)\n";
  for (const auto& [name, endpoint] : kEndpoints) {
    std::cout << "  " << name << ":";
    for (const auto& mode : standin::modes_of(endpoint)) std::cout << ' ' << mode;
    std::cout << '\n';
  }
}

}  // namespace

// Returns 2 for a bad command line and 1 when the port cannot be opened.
int main(int argc, char** argv) {
  int port = 8765;
  // Collected first and applied later, because the server needs its port and the port may follow
  // the modes. A repeated endpoint keeps its last mode: "list=a list=b" leaves b.
  std::map<standin::Endpoint, std::string> modes;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      help();
      return 0;
    }
    const auto eq = arg.find('=');
    if (eq == std::string::npos) {
      char* end = nullptr;
      const long p = std::strtol(arg.c_str(), &end, 10);
      // The whole argument must be a number: "80x" stops at the x and is refused, and an empty
      // argument reads as 0, which is below the range.
      if (*end || p < 1 || p > 65535) {
        std::cerr << "mosquito-servers: not a port: " << arg << '\n';
        return 2;
      }
      port = static_cast<int>(p);
      continue;
    }
    const auto endpoint = kEndpoints.find(arg.substr(0, eq));
    if (endpoint == kEndpoints.end()) {
      std::cerr << "mosquito-servers: unknown endpoint in " << arg << '\n';
      return 2;
    }
    // Everything after the first '=' is the mode; whether the endpoint knows it is found out by
    // set_mode below.
    modes[endpoint->second] = arg.substr(eq + 1);
  }

  standin::StandInServer server(port);
  if (!server.listening()) {
    std::cerr << "mosquito-servers: cannot listen on 127.0.0.1:" << port << '\n';
    return 1;
  }
  for (const auto& [endpoint, mode] : modes)
    if (!server.set_mode(endpoint, mode)) {
      std::cerr << "mosquito-servers: unknown mode " << mode << " (see --help)\n";
      return 2;
    }
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  // Flushed at once because the process then sleeps, and a reader on a pipe would otherwise wait
  // for this line.
  std::cout << "stand-in services on " << server.base() << " (Ctrl-C ends them)\n" << std::flush;
  while (!g_quit) pause();
  server.stop();
  return 0;
}
