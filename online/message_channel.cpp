#include "online/message_channel.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/ini_file.h"
#include "platform/text_utils.h"
#include "platform/ui/message.h"
#include "problem/options_ini.h"

namespace {

std::mutex g_ChannelMutex;  // serialises the channel's reads and writes of options.ini

// Spaces (only) off both ends.
std::string TrimSpaces(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Fields between ";"; a trailing empty field does not count.
std::vector<std::string> SplitFields(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t end = line.find(separator, start);
        fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (!fields.empty() && fields.back().empty())
        fields.pop_back();
    return fields;
}

}  // namespace

bool MessageVersionApplies(const std::string& pattern)
{
    const std::string upper = UpperCase(pattern);
    if (upper == "*" || upper == "ANY" || upper == "ALL")
        return true;
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = upper.find('.', start);
        parts.push_back(upper.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (parts.size() != 2 && parts.size() != 3)
        return false;
    const int major = std::atoi(parts[0].c_str()), minor = std::atoi(parts[1].c_str());
    const int patch = parts.size() == 3 ? std::atoi(parts[2].c_str()) : 0;
    return major >= 8 || (major == 7 && minor >= 8) || (major == 7 && minor == 7 && patch > 12);
}

uint32_t ProcessMessageLine(const std::string& line, uint32_t lastProcessed, const std::string& hostName)
{
    std::vector<std::string> fields = SplitFields(line, ';');
    if (fields.size() != 4)
        return 0;
    for (std::string& field : fields)
        field = TrimSpaces(field);
    const long number = std::atol(fields[0].c_str());
    if (number <= 0 || static_cast<uint32_t>(number) <= lastProcessed)
        return 0;
    if (!MessageVersionApplies(fields[1]))
        return 0;
    platform::ui::ShowMessageBox(nullptr, platform::ui::FromUtf8(fields[3]),
                                 platform::ui::FromUtf8("Message received from " + hostName),
                                 platform::ui::MB_ICONINFORMATION);
    return static_cast<uint32_t>(number);
}

void ProcessMessageConfig(const std::string& text, const std::string& hostName)
{
    std::lock_guard<std::mutex> lock(g_ChannelMutex);
    const std::string path = GetOptionsIniPath();
    const long long stored = platform::GetPrivateProfileInt("chess", "LastProcessedMsgId", 0, path);
    const uint32_t last = stored > 0 && stored <= UINT32_MAX ? static_cast<uint32_t>(stored) : 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() + 1 : end + 1;
        // A host that serves the file with CRLF line ends means the same lines.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        line = TrimSpaces(line);
        if (line.empty() || line.compare(0, 2, "//") == 0)
            continue;
        if (const uint32_t shown = ProcessMessageLine(line, last, hostName)) {
            platform::WritePrivateProfileString("chess", "LastProcessedMsgId", std::to_string(shown), path);
            return;
        }
    }
}

void ReadMessageChannel(const platform::THttpServer& server)
{
    const platform::HTTPConnect client(server);
    if (!client.IsConnected())
        return;
    const std::string text = client.GetHTMLPage(MessageChannelPath);
    if (!text.empty())
        ProcessMessageConfig(text, server.m_sHost);
}
