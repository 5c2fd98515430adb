// The bytes of a collection file made into the text the reader parses:
// read with a size cap, byte-order marks and UTF-16 understood, every kind
// of line end made a line feed, and bytes that are no text found.
#pragma once

#include <cstdint>
#include <string>

enum class TCollectionBytesResult {
    Read,        // the whole file is in the bytes
    CannotOpen,  // no such file, no access, a folder, or a read error
    TooLarge,    // the file holds more than the limit; nothing was kept
};

// Reads the file at nativePath (the file system's own bytes, also when they
// are no UTF-8) into bytes. A regular file larger than limit is refused
// before it is read; other files (pipes, devices) are read up to the limit
// and refused as soon as they go past it, so an endless source stops there.
TCollectionBytesResult ReadCollectionBytes(const std::string& nativePath, uint64_t limit, std::string& bytes);

// The text of "TooLarge" for a limit.
std::string CollectionTooLargeText(uint64_t limit);

struct TCollectionText {
    // Line ends are "\n" only; no byte-order mark; UTF-16 is turned into
    // UTF-8. A NUL byte stays in the text (the lexer stops at it).
    std::string m_sText;
    // The file carried a Unicode byte-order mark, so its text is UTF-8 now.
    bool m_bUnicode = false;
    // Offset of the first NUL byte in m_sText, npos when there is none.
    size_t m_nNulOffset = std::string::npos;
};

// Decodes the bytes of a collection file. Throws std::string for text it
// cannot read (UTF-32).
TCollectionText DecodeCollectionBytes(const std::string& bytes);

// The 1-based line of an offset of the decoded text.
size_t LineOfOffset(const std::string& text, size_t offset);

// The reader's message for a NUL byte at a line.
std::string NulByteText(size_t line);
