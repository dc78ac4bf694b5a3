// SPDX-License-Identifier: MIT
#include "pictures/ExifOrientation.h"

#include <cstring>

#include <libexif/exif-data.h>

namespace {

const char kExifHeader[] = "Exif\0";  // six bytes with the terminator
const int kUpright = 1;

}  // namespace

int ExifOrientation(const BYTE* data, unsigned size) {
    // XMP and other writers share APP1; only an EXIF block is handed to the library.
    if (!data || size < sizeof(kExifHeader) || std::memcmp(data, kExifHeader, sizeof(kExifHeader)) != 0)
        return kUpright;
    ExifData* exif = exif_data_new();
    if (!exif) return kUpright;
    // Read the block as it is: the library must not add the tags it finds missing.
    exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(exif, data, size);

    int orientation = kUpright;
    // The first directory describes the picture; the second one, its thumbnail.
    ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (entry && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->data && entry->size >= 2) {
        int value = exif_get_short(entry->data, exif_data_get_byte_order(exif));
        if (value >= 1 && value <= 8) orientation = value;
    }
    exif_data_unref(exif);
    return orientation;
}
