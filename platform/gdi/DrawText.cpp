// SPDX-License-Identifier: MIT
#include "gdi/Blit.h"
#include "gdi/Font.h"
#include "gdi/TextLayout.h"
#include "gdi/UiScale.h"

#include "platform/kernel.h"

#include <algorithm>
#include <climits>
#include <string>

using namespace platform;

namespace {

constexpr int kBaseDpi = 96;

pixman_color_t ColorOf(COLORREF c) {
    return {static_cast<uint16_t>(GetRValue(c) * 257), static_cast<uint16_t>(GetGValue(c) * 257),
            static_cast<uint16_t>(GetBValue(c) * 257), 0xFFFF};
}

int LengthOf(LPCWSTR text, int count) {
    if (count >= 0) return count;
    count = 0;
    while (text[count] && count < INT_MAX) ++count;
    return count;
}

// The glyphs' ink (coverage) or colour glyphs (premultiplied) on a canvas of the visible
// part of the line.
struct Canvas {
    pixman_image_t* image = nullptr;
    uint8_t* bits = nullptr;
    int width = 0, height = 0, stride = 0;
};

Canvas NewCanvas(pixman_format_code_t format, int width, int height) {
    Canvas c;
    c.image = pixman_image_create_bits(format, width, height, nullptr, 0);
    c.width = width;
    c.height = height;
    if (c.image) {
        c.stride = pixman_image_get_stride(c.image);
        c.bits = reinterpret_cast<uint8_t*>(pixman_image_get_data(c.image));
    }
    return c;
}

// Puts glyph g with its pen position at (x, baseline y) of the canvases.
void Put(const Glyph& g, int64_t x, int64_t y, Canvas& ink, Canvas& colour) {
    const bool coloured = !g.color.empty();
    if (!(coloured ? colour.bits : ink.bits)) return;
    // Only the glyph's rows and columns that lie on the canvas.
    const int64_t left = x + g.left, top = y - g.top;
    const int x0 = static_cast<int>(std::clamp<int64_t>(-left, 0, g.width));
    const int y0 = static_cast<int>(std::clamp<int64_t>(-top, 0, g.height));
    const int x1 = static_cast<int>(std::clamp<int64_t>(ink.width - left, 0, g.width));
    const int y1 = static_cast<int>(std::clamp<int64_t>(ink.height - top, 0, g.height));
    for (int gy = y0; gy < y1; ++gy) {
        const size_t from = static_cast<size_t>(gy) * g.width;
        if (coloured) {
            auto* row = reinterpret_cast<uint32_t*>(colour.bits + (top + gy) * colour.stride);
            for (int gx = x0; gx < x1; ++gx) row[left + gx] = g.color[from + gx];
        } else {
            uint8_t* row = ink.bits + (top + gy) * ink.stride;
            for (int gx = x0; gx < x1; ++gx)
                row[left + gx] = static_cast<uint8_t>(std::min(255, row[left + gx] + g.coverage[from + gx]));
        }
    }
}

void Composite(pixman_image_t* source, pixman_image_t* mask, pixman_image_t* target, const pixman_box32_t* e,
               const pixman_region32_t* area) {
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(const_cast<pixman_region32_t*>(area), &n);
    for (int i = 0; i < n; ++i) {
        const pixman_box32_t& b = boxes[i];
        const int sx = mask ? 0 : b.x1 - e->x1, sy = mask ? 0 : b.y1 - e->y1;
        pixman_image_composite32(PIXMAN_OP_OVER, source, mask, target, sx, sy, b.x1 - e->x1, b.y1 - e->y1, b.x1,
                                 b.y1, b.x2 - b.x1, b.y2 - b.y1);
    }
}

// Whether a cut at index would split a character: a surrogate pair or a base from its marks.
bool InsideCharacter(const std::u16string& text, size_t index) {
    if (index == 0 || index >= text.size()) return false;
    char16_t c = text[index];
    return (c >= 0xDC00 && c <= 0xDFFF) || (c >= 0x0300 && c <= 0x036F) || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F);
}

// The text cut to fit width, measured shaped, with an ellipsis where it was cut: at the
// end, or for a path at the start, keeping the path's end from a separator on. Right to
// left the logical end is the left: the ellipsis goes where the reading stops.
std::u16string Fitted(Font& font, const std::u16string& text, int64_t width, bool path) {
    const std::u16string ellipsis = u"\u2026";
    auto piece = [&](size_t keep) {
        return path ? ellipsis + text.substr(text.size() - keep) : text.substr(0, keep) + ellipsis;
    };
    auto fits = [&](size_t keep) {
        std::u16string candidate = piece(keep);
        return LayOutLine(font, candidate.data(), int(candidate.size())).width <= width;
    };
    // The longest piece that fits: widths grow with the characters kept.
    size_t low = 0, high = text.size();
    while (low < high) {
        size_t mid = (low + high + 1) / 2;
        if (fits(mid))
            low = mid;
        else
            high = mid - 1;
    }
    size_t keep = low;
    if (path) {
        while (keep > 0 && InsideCharacter(text, text.size() - keep)) --keep;
        std::u16string tail = text.substr(text.size() - keep);
        size_t separator = tail.find(u'/');
        if (separator != std::u16string::npos && separator > 0) keep -= separator;
    } else {
        while (keep > 0 && InsideCharacter(text, keep)) --keep;
    }
    return piece(keep);
}

}  // namespace

int DrawTextW(HDC handle, LPCWSTR text, int count, LPRECT rect, UINT format) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !text || !rect) {
        SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return 0;
    }
    Font* font = Font::Ui();
    if (!font) return 0;
    // FIXME: every format draws one line; line breaking is not needed by the system.
    const int length = LengthOf(text, count);
    const int64_t room = int64_t(rect->right) - rect->left;
    std::u16string cut;
    if ((format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) && !(format & DT_CALCRECT) &&
        LayOutLine(*font, text, length).width > room) {
        cut = Fitted(*font, std::u16string(text, text + length), room, format & DT_PATH_ELLIPSIS);
    }
    const TextLine& laid = cut.empty() ? LayOutLine(*font, text, length) : LayOutLine(*font, cut.data(), int(cut.size()));
    const int width = laid.width;
    const int height = font->LineHeight();
    if (format & DT_CALCRECT) {
        rect->right = static_cast<LONG>(std::min<int64_t>(int64_t(rect->left) + width, INT32_MAX));
        rect->bottom = static_cast<LONG>(std::min<int64_t>(int64_t(rect->top) + height, INT32_MAX));
        return height;
    }
    const int64_t boxWidth = int64_t(rect->right) - rect->left, boxHeight = int64_t(rect->bottom) - rect->top;
    int64_t x = rect->left;
    if (format & DT_CENTER)
        x += (boxWidth - width) / 2;
    else if ((format & DT_RIGHT) || (laid.rightToLeft && width > boxWidth))
        x += boxWidth - width;  // a right-to-left line too long for the box keeps its start in view
    int64_t y = rect->top;
    if ((format & DT_VCENTER) && (format & DT_SINGLELINE)) y += (boxHeight - height) / 2;

    // Everything is clipped to the rectangle and to what the DC may draw.
    pixman_region32_t area;
    DrawableRegion(dc, DeviceBox(dc, rect->left, rect->top, boxWidth, boxHeight), &area);
    const pixman_box32_t line = DeviceBox(dc, x, y, width, height);
    pixman_region32_intersect_rect(&area, &area, line.x1, line.y1, line.x2 - line.x1, line.y2 - line.y1);
    if (pixman_region32_not_empty(&area)) {
        const pixman_box32_t* e = pixman_region32_extents(&area);
        Bitmap* target = TargetOf(dc);
        if (dc->backMode == OPAQUE) {
            pixman_color_t back = ColorOf(dc->backColor);
            pixman_image_t* fill = pixman_image_create_solid_fill(&back);
            PutImage(dc, fill, 0, 0, &area);
            pixman_image_unref(fill);
        }
        const int mw = e->x2 - e->x1, mh = e->y2 - e->y1;
        bool anyColour = false;
        for (const PlacedGlyph& g : laid.glyphs) anyColour |= !g.glyph->color.empty();
        Canvas ink = NewCanvas(PIXMAN_a8, mw, mh);
        Canvas colour = anyColour ? NewCanvas(PIXMAN_a8r8g8b8, mw, mh) : Canvas{};
        if (ink.image) {
            const int64_t penX = line.x1 - e->x1;
            const int64_t baseline = line.y1 - e->y1 + font->Ascent();
            for (const PlacedGlyph& g : laid.glyphs) Put(*g.glyph, penX + g.x, baseline - g.y, ink, colour);
            // The text colour through the ink, then the colour glyphs over it.
            pixman_color_t inkColour = ColorOf(dc->textColor);
            pixman_image_t* solid = pixman_image_create_solid_fill(&inkColour);
            Composite(solid, ink.image, target->image, e, &area);
            pixman_image_unref(solid);
            if (colour.image) Composite(colour.image, nullptr, target->image, e, &area);
            MarkDrawn(dc, &area);
        }
        if (ink.image) pixman_image_unref(ink.image);
        if (colour.image) pixman_image_unref(colour.image);
    }
    pixman_region32_fini(&area);
    return height;
}

BOOL GetTextExtentPoint32W(HDC handle, LPCWSTR text, int count, SIZE* size) {
    if (!LookupDC(handle) || !text || !size || count < 0) {
        SetLastError(LookupDC(handle) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Font* font = Font::Ui();
    if (!font) return FALSE;
    size->cx = LayOutLine(*font, text, count).width;
    size->cy = font->LineHeight();
    return TRUE;
}

int GetDeviceCaps(HDC handle, int index) {
    if (handle && !LookupDC(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return index == LOGPIXELSX || index == LOGPIXELSY ? kBaseDpi * UiScale() : 0;
}
