// The message channel: at start the program reads a small text file from
// the maker's web host and shows at most one new message from it; the
// number of the last message shown is kept in options.ini
// ("LastProcessedMsgId"), so that each message is shown once.
#pragma once

#include <cstdint>
#include <string>

#include "platform/http_client.h"

// The path of the channel's file on the host.
constexpr const char* MessageChannelPath = "cfg/config.cfg";

// Whether a message's version pattern covers this program (7.7.13): "*",
// "ANY" or "ALL" in any case, or a version of two or three dotted numbers
// above 7.7.12.
bool MessageVersionApplies(const std::string& pattern);
// One trimmed line "number;version;target;text": shows the text when the
// number is above lastProcessed and the version applies; answers the
// number then, else 0.
uint32_t ProcessMessageLine(const std::string& line, uint32_t lastProcessed, const std::string& hostName);
// Walks the lines of the fetched text, shows the first new message and
// stores its number in options.ini.
void ProcessMessageConfig(const std::string& text, const std::string& hostName);
// Fetches the channel's file from the server and processes it; nothing
// happens without a server or an answer.
void ReadMessageChannel(const platform::THttpServer& server);
