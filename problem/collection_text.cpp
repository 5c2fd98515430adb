#include "problem/collection_text.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/text_utils.h"

namespace {

struct TFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool StartsWithBytes(const std::string& bytes, const char* mark, size_t length)
{
    return bytes.size() >= length && bytes.compare(0, length, mark, length) == 0;
}

// UTF-16 (after its byte-order mark) to UTF-8; a lone surrogate or a last
// odd byte reads as U+FFFD, as broken UTF-8 does.
std::string Utf16ToUtf8(const std::string& bytes, size_t start, bool bigEndian)
{
    auto unit = [&](size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    std::wstring wide;
    wide.reserve((bytes.size() - start) / 2);
    size_t i = start;
    for (; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        wide += static_cast<wchar_t>(c);
    }
    if (i < bytes.size())
        wide += static_cast<wchar_t>(0xFFFD);
    return WideToUtf8(wide);
}

// CR LF, a lone CR and LF all end a line; each becomes one LF.
std::string WithLineFeeds(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
        } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
            out += '\n';
        }
    }
    return out;
}

}  // namespace

TCollectionBytesResult ReadCollectionBytes(const std::string& nativePath, uint64_t limit, std::string& bytes)
{
    bytes.clear();
    std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(nativePath.c_str(), "rb"));
    if (!file)
        return TCollectionBytesResult::CannotOpen;
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0 || S_ISDIR(info.st_mode))
        return TCollectionBytesResult::CannotOpen;
    if (S_ISREG(info.st_mode)) {
        if (static_cast<uint64_t>(info.st_size) > limit)
            return TCollectionBytesResult::TooLarge;
        bytes.reserve(static_cast<size_t>(info.st_size));
    }
    // Read with the cap also when the size was known: the file may grow.
    char block[65536];
    for (;;) {
        const size_t n = std::fread(block, 1, sizeof block, file.get());
        if (n == 0)
            break;
        if (bytes.size() + n > limit) {
            bytes.clear();
            bytes.shrink_to_fit();
            return TCollectionBytesResult::TooLarge;
        }
        bytes.append(block, n);
    }
    if (std::ferror(file.get())) {
        bytes.clear();
        return TCollectionBytesResult::CannotOpen;
    }
    return TCollectionBytesResult::Read;
}

std::string CollectionTooLargeText(uint64_t limit)
{
    const uint64_t mb = limit / (1024 * 1024);
    return "The file is larger than the limit of " +
           (mb * 1024 * 1024 == limit ? std::to_string(mb) + " MB" : std::to_string(limit) + " bytes") +
           " (option MaxCollectionFileMB).";
}

TCollectionText DecodeCollectionBytes(const std::string& bytes)
{
    TCollectionText out;
    // UTF-32 is tested first: its little-endian mark begins with UTF-16's.
    if (StartsWithBytes(bytes, "\xFF\xFE\0\0", 4) || StartsWithBytes(bytes, "\0\0\xFE\xFF", 4))
        throw std::string("The file is UTF-32 text, which cannot be read; save it as UTF-8.");
    if (StartsWithBytes(bytes, "\xEF\xBB\xBF", 3)) {
        out.m_bUnicode = true;
        out.m_sText = WithLineFeeds(bytes.substr(3));
    } else if (StartsWithBytes(bytes, "\xFF\xFE", 2) || StartsWithBytes(bytes, "\xFE\xFF", 2)) {
        out.m_bUnicode = true;
        out.m_sText = WithLineFeeds(Utf16ToUtf8(bytes, 2, bytes[0] == '\xFE'));
    } else {
        out.m_sText = WithLineFeeds(bytes);
    }
    out.m_nNulOffset = out.m_sText.find('\0');
    return out;
}

size_t LineOfOffset(const std::string& text, size_t offset)
{
    offset = std::min(offset, text.size());
    return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

std::string NulByteText(size_t line)
{
    return "NUL byte (code 0) in line " + std::to_string(line) +
           ": the file is no text, or UTF-16 without its byte-order mark.";
}
