// SPDX-License-Identifier: MIT
// The one EXIF tag the decoders need, read from the first directory of the block's
// TIFF structure, every offset checked against the block.
#include "Output.h"

#include <cstring>

namespace imgdecmp {

int ExifOrientation(const uint8_t* data, size_t size) {
    if (!data) return 1;
    if (size >= 6 && std::memcmp(data, "Exif\0\0", 6) == 0) data += 6, size -= 6;
    if (size < 8) return 1;
    const bool little = data[0] == 'I' && data[1] == 'I';
    if (!little && !(data[0] == 'M' && data[1] == 'M')) return 1;
    auto u16 = [&](size_t at) { return little ? data[at] | data[at + 1] << 8 : data[at] << 8 | data[at + 1]; };
    auto u32 = [&](size_t at) {
        return little ? static_cast<uint32_t>(u16(at)) | static_cast<uint32_t>(u16(at + 2)) << 16
                      : static_cast<uint32_t>(u16(at)) << 16 | static_cast<uint32_t>(u16(at + 2));
    };
    if (u16(2) != 42) return 1;
    const size_t directory = u32(4);
    if (directory > size - 2) return 1;
    const size_t entries = u16(directory);
    for (size_t i = 0; i < entries; ++i) {
        const size_t entry = directory + 2 + i * 12;
        if (entry > size - 12) break;
        // Tag 0x0112, a SHORT held in the entry itself.
        if (u16(entry) == 0x0112 && u16(entry + 2) == 3) {
            const int value = u16(entry + 8);
            return value >= 1 && value <= 8 ? value : 1;
        }
    }
    return 1;
}

}  // namespace imgdecmp
