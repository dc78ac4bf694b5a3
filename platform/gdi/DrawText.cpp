// SPDX-License-Identifier: MIT
#include "gdi/Blit.h"
#include "gdi/Font.h"

#include "platform/kernel.h"

#include <algorithm>
#include <climits>

using namespace platform;

namespace {

// One line of text longer than this is cut: nothing past it could be seen anyway.
constexpr int kMaxLineWidth = 32768;

pixman_color_t ColorOf(COLORREF c) {
    return {static_cast<uint16_t>(GetRValue(c) * 257), static_cast<uint16_t>(GetGValue(c) * 257),
            static_cast<uint16_t>(GetBValue(c) * 257), 0xFFFF};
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
    if (count < 0) {
        count = 0;
        while (text[count] && count < INT_MAX) ++count;
    }
    // FIXME: every format draws one line; line breaking is not needed by the system.
    std::vector<const Glyph*> glyphs;
    int width = 0;
    for (char32_t c : CodePoints(text, count)) {
        if (c == '\r' || c == '\n') c = ' ';
        const Glyph& g = font->GlyphOf(c);
        if (width + g.advance > kMaxLineWidth) break;
        glyphs.push_back(&g);
        width += g.advance;
    }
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
    else if (format & DT_RIGHT)
        x += boxWidth - width;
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
        // Coverage of the visible part of the line, then the text colour through it.
        const int mw = e->x2 - e->x1, mh = e->y2 - e->y1;
        pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, mw, mh, nullptr, 0);
        if (mask) {
            auto* bits = reinterpret_cast<uint8_t*>(pixman_image_get_data(mask));
            const int stride = pixman_image_get_stride(mask);
            int64_t penX = line.x1 - e->x1;
            const int64_t baseline = line.y1 - e->y1 + font->Ascent();
            for (const Glyph* g : glyphs) {
                for (int gy = 0; gy < g->height; ++gy) {
                    const int64_t my = baseline - g->top + gy;
                    if (my < 0 || my >= mh) continue;
                    for (int gx = 0; gx < g->width; ++gx) {
                        const int64_t mx = penX + g->left + gx;
                        if (mx < 0 || mx >= mw) continue;
                        uint8_t& m = bits[my * stride + mx];
                        m = static_cast<uint8_t>(std::min(255, m + g->coverage[static_cast<size_t>(gy) * g->width + gx]));
                    }
                }
                penX += g->advance;
            }
            pixman_color_t ink = ColorOf(dc->textColor);
            pixman_image_t* solid = pixman_image_create_solid_fill(&ink);
            int n = 0;
            const pixman_box32_t* boxes = pixman_region32_rectangles(&area, &n);
            for (int i = 0; i < n; ++i) {
                const pixman_box32_t& b = boxes[i];
                pixman_image_composite32(PIXMAN_OP_OVER, solid, mask, target->image, 0, 0, b.x1 - e->x1,
                                         b.y1 - e->y1, b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1);
            }
            pixman_image_unref(solid);
            pixman_image_unref(mask);
            MarkDrawn(dc, &area);
        }
    }
    pixman_region32_fini(&area);
    return height;
}
