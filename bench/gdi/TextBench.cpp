// SPDX-License-Identifier: MIT
// A chooser row of 60 characters: Latin only (the yardstick) against a name mixing eight
// scripts that needs fallback fonts, shaping and right-to-left runs. "First" draws a name
// not drawn before, whose last word is new and the others are shared with names drawn
// before (as in a folder's listing: IMG_0001, IMG_0002); "again" one drawn already (as
// every later paint and scroll does). bench/gdi/text_ratio.sh prints the ratios.
#include "platform/windows.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kRowWidth = 1920, kRowHeight = 24;

// 60 characters each; the four before ".JPG" count when every draw must be a new name.
const std::u16string kLatin = u"IMG_20240817_183412_HDR_panorama_beach_sunset_holid_0000.JPG";
const std::u16string kMixed = u"Trip 写真 Москва Αθήνα صور العائلة תמונות दिल्ली 🎉 24 0000.JPG";

void DrawRow(benchmark::State& state, const std::u16string& name, bool fresh) {
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, kRowWidth, kRowHeight);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    SetTextColor(dc, RGB(255, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    std::u16string text = name;
    const size_t counter = text.size() - 8;
    unsigned n = 0;
    for (auto _ : state) {
        if (fresh) {
            ++n;
            for (unsigned i = 0, rest = n; i < 4; ++i, rest /= 10) text[counter + 3 - i] = char16_t(u'0' + rest % 10);
            text[counter - 1] = char16_t(u'A' + (n / 10000) % 26);  // names stay new past 10,000
        }
        RECT r = {1, 0, kRowWidth - 4, kRowHeight};
        DrawTextW(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER);
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

void BM_ChooserRowLatinFirst(benchmark::State& state) { DrawRow(state, kLatin, true); }
void BM_ChooserRowMixedFirst(benchmark::State& state) { DrawRow(state, kMixed, true); }
void BM_ChooserRowLatinAgain(benchmark::State& state) { DrawRow(state, kLatin, false); }
void BM_ChooserRowMixedAgain(benchmark::State& state) { DrawRow(state, kMixed, false); }

}  // namespace

BENCHMARK(BM_ChooserRowLatinFirst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChooserRowMixedFirst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChooserRowLatinAgain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChooserRowMixedAgain)->Unit(benchmark::kMicrosecond);
