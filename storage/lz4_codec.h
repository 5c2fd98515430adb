// The program's LZ4-format codec: "LZ4 " and "LZ4e" blocks behind a 16-byte
// header {tag, u32 raw size, u32 packed size, u32 0}, and "lz4 " containers
// {tag, u32 raw size, u32 chunk bytes, u32 chunk count, 16 zero bytes,
// blocks}. Sizes are 64-bit; every function returns true on success and the
// caller releases outputs with std::free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

constexpr uint32_t LZ4_TAG_BLOCK = 0x20345A4C;      // "LZ4 "
constexpr uint32_t LZ4_TAG_BLOCK_EXT = 0x65345A4C;  // "LZ4e"
constexpr uint32_t LZ4_TAG_CONTAINER = 0x20347A6C;  // "lz4 "
constexpr uint32_t LZ4_TAG_CONTAINER_EXT = 0x65347A6C;  // "lz4e"

// True for the four tags that mark packed data.
bool IsLz4Tag(const uint8_t bytes[4]);

// Decodes a block or container of inputLength bytes. With output null the
// decoder allocates (raw size + 32); otherwise outputSize gives the
// capacity of the caller's buffer on entry. Never reads past the input nor
// writes past the output.
bool DecodeLz4Block(const uint8_t* input, uint64_t inputLength, uint8_t*& output, uint64_t& outputSize);

// One "LZ4 " block of the input; output allocated by the writer.
bool CompressLz4(const uint8_t* input, uint64_t inputLength, uint8_t*& output, uint64_t& outputLength);
// One "LZ4e" block (3-byte offsets reach back up to 0xFFFFFF bytes).
bool CompressLz4e(const uint8_t* input, uint64_t inputLength, uint8_t*& output, uint64_t& outputLength);
// A block for small inputs; an "lz4 " container compressed on one thread per
// physical core from 2 MiB on.
bool CompressLz4Auto(const uint8_t* input, uint64_t inputLength, uint8_t*& output, uint64_t& outputLength);
bool CompressLz4Parallel(const uint8_t* input, uint64_t inputLength, uint8_t*& output, uint64_t& outputLength);

// CompressLz4e keeping the output at its full capacity.
bool CompressLz4eBuckets(const uint8_t* input, uint64_t inputLength, uint8_t*& output, uint64_t& outputLength);
// A ".packed.lz4" file of `length` bytes read from the open input: 16 MiB
// buckets, each the sequences of an "LZ4e" block, behind the header {u64 32 +
// bucket bytes, u64 raw length, u64 bucket size, u16 user value, u16 0,
// "LZ4e"} and a table of the buckets' file offsets (u64 each); the progress
// goes to path + ".log".
bool PackFileInLz4eBuckets(const std::wstring& path, std::FILE* input, uint64_t length, uint16_t userValue);

size_t WriteLz4Sequence(uint8_t* destination, uint64_t literalCount, uint64_t matchLength, const uint8_t* literals,
                        uint32_t offset);
size_t WriteLz4eSequence(uint8_t* destination, uint64_t literalCount, uint64_t matchLength, const uint8_t* literals,
                         uint32_t offset);
