// SPDX-License-Identifier: MIT
// The source rows live in a ring of as many rows as one output row reads; a slot is
// allocated when a row first lands in it, so a picture that claims more rows than it
// delivers costs only what it delivered.
#include "platform/scaling.h"

#include "gdi/ResampleKernels.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

using namespace platform::resample;

// Holds everything between Start and Finish: the tap tables, the ring of source rows, and how far
// input and output have come. Source rows are kept as 3-byte B,G,R whatever the output format.
struct RowScaler::State {
    int width = 0, height = 0, destHeight = 0;
    size_t rowBytes = 0;
    Taps across, down;
    BYTE* out = nullptr;
    ptrdiff_t outStride = 0;
    int outBytes = 4;
    std::vector<std::vector<BYTE>> ring;  // source row r in ring[r % ring.size()]
    std::vector<const uint8_t*> rows;     // the rows of one output, at column across.first
    std::vector<uint8_t> middle;
    std::vector<uint32_t> line;  // one output row as x8r8g8b8, for 3-byte output
    int next = 0;                // the next source row to come
    // Outputs above this one have been written in order, each once.
    int nextOutput = 0;
    // Called with writtenContext and the output row's index after each row is written.
    void (*written)(void*, int) = nullptr;
    void* writtenContext = nullptr;

    // The source rows [first, first + down.count) output y reads.
    int FirstRead(int y) const { return down.first + down.start[y]; }
    int LastRead(int y) const { return FirstRead(y) + down.count - 1; }
    // This is also false once every output is written, so later rows are counted but not stored.
    bool Needed(int row) const { return nextOutput < destHeight && row >= FirstRead(nextOutput); }

    // Row r and row r + down.count share a slot. By the time row r + down.count lands, every
    // output that reads row r has been emitted, since its last read is at most r + down.count - 1.
    BYTE* Slot(int row) {
        std::vector<BYTE>& slot = ring[static_cast<size_t>(row) % ring.size()];
        if (slot.empty()) slot.resize(rowBytes);
        return slot.data();
    }

    // Writes every output row whose source rows are all there.
    void Emit() {
        // An output is written once its last source row has arrived. With down.count 4 and output
        // 10 reading rows 20 to 23, it goes out when next reaches 24.
        for (; nextOutput < destHeight && LastRead(nextOutput) < next; ++nextOutput) {
            const int first = FirstRead(nextOutput);
            for (int k = 0; k < down.count; ++k)
                rows[k] = ring[static_cast<size_t>(first + k) % ring.size()].data() + across.first * 3;
            BYTE* target = out + nextOutput * outStride;
            if (outBytes == 4) {
                ScaleRow(rows.data(), across, down, nextOutput, 3, middle.data(), reinterpret_cast<uint32_t*>(target));
                if (written) written(writtenContext, nextOutput);
                continue;
            }
            // For 3-byte output the row is scaled into line, then unpacked into B,G,R bytes.
            ScaleRow(rows.data(), across, down, nextOutput, 3, middle.data(), line.data());
            for (const uint32_t pixel : line) {
                target[0] = static_cast<BYTE>(pixel);
                target[1] = static_cast<BYTE>(pixel >> 8);
                target[2] = static_cast<BYTE>(pixel >> 16);
                target += 3;
            }
            if (written) written(writtenContext, nextOutput);
        }
    }
};

// These are defined here, where State is complete, because std::unique_ptr needs a complete type
// for its destructor.
RowScaler::RowScaler() = default;
RowScaler::~RowScaler() = default;

bool RowScaler::Start(int width, int height, int destWidth, int destHeight, BYTE* out, ptrdiff_t outStride,
                      int outBytes) {
    // State is cleared first, so a failed Start leaves no state and every other call refuses or
    // does nothing.
    state_.reset();
    if (width <= 0 || height <= 0 || destWidth <= 0 || destHeight <= 0 || !out || (outBytes != 3 && outBytes != 4))
        return false;
    try {
        auto s = std::make_unique<State>();
        if (!MakeTaps(s->across, width, 0, width, destWidth, 0, destWidth) ||
            !MakeTaps(s->down, height, 0, height, destHeight, 0, destHeight))
            return false;
        s->width = width;
        s->height = height;
        s->destHeight = destHeight;
        s->rowBytes = static_cast<size_t>(width) * 3;
        s->out = out;
        s->outStride = outStride;
        s->outBytes = outBytes;
        // One slot per tap row; each slot stays empty until Slot first fills it.
        s->ring.resize(s->down.count);
        s->rows.resize(s->down.count);
        s->middle.assign(MiddleBytes(s->across, 3), 0);
        if (outBytes == 3) s->line.resize(destWidth);
        // The state is installed only after every table is built, so an allocation failure leaves
        // state_ empty.
        state_ = std::move(s);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void RowScaler::OnRow(void (*written)(void*, int), void* context) {
    if (!state_) return;
    state_->written = written;
    state_->writtenContext = context;
}

int RowScaler::NextRow() const { return state_ ? state_->next : 0; }

bool RowScaler::Take(const PixelBand& band) {
    // Bands must arrive in order with no gap: the first row must equal NextRow(). An empty band is
    // accepted.
    if (!state_ || band.first != state_->next || band.count < 0 || (band.count > 0 && !band.rows)) return false;
    State& s = *state_;
    // Longer rows are cut to width * 3 bytes, and shorter ones are padded with zeros below.
    const size_t bytes = std::min(band.bytes, s.rowBytes);
    try {
        // Rows past the picture's height are dropped.
        for (int i = 0; i < band.count && s.next < s.height; ++i) {
            if (s.Needed(s.next)) {  // else above every output still to come
                BYTE* slot = s.Slot(s.next);
                std::memcpy(slot, band.rows + i * band.stride, bytes);
                std::memset(slot + bytes, 0, s.rowBytes - bytes);
            }
            ++s.next;
            // Emitting after every row keeps the ring from overwriting a row that an unwritten
            // output still reads.
            s.Emit();
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool RowScaler::TakeUniform(const BYTE colour[3]) {
    if (!state_) return false;
    State& s = *state_;
    if (s.next >= s.height) return true;
    try {
        if (s.Needed(s.next)) {
            BYTE* slot = s.Slot(s.next);
            for (size_t x = 0; x < s.rowBytes; x += 3) std::memcpy(slot + x, colour, 3);
        }
        ++s.next;
        s.Emit();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool RowScaler::Finish() {
    if (!state_) return false;
    State& s = *state_;
    try {
        // Rows never delivered count as all-zero bytes, and the loop stops as soon as every output
        // is written.
        for (; s.next < s.height && s.nextOutput < s.destHeight;) {
            if (s.Needed(s.next)) std::memset(s.Slot(s.next), 0, s.rowBytes);
            ++s.next;
            s.Emit();
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return Done();
}

bool RowScaler::Done() const { return state_ && state_->nextOutput == state_->destHeight; }
