// SPDX-License-Identifier: MIT
#include "platform/background.h"

#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

struct Piece {
    std::thread thread;
    std::atomic<bool> stop{false};
    std::function<void()> wake;
    std::mutex lock;
    std::condition_variable ended;
    bool finished = false;  // the task has returned
    bool claimed = false;   // someone joins or detaches the thread
};

struct Registry {
    std::mutex lock;
    BackgroundWork last = 0;
    std::map<BackgroundWork, std::shared_ptr<Piece>> pieces;
};

// Never destroyed: statics that stop their work in their destructors may run after it would be.
Registry& Pieces() {
    static Registry* registry = new Registry;
    return *registry;
}

std::shared_ptr<Piece> Find(BackgroundWork work) {
    Registry& r = Pieces();
    std::lock_guard hold(r.lock);
    auto found = r.pieces.find(work);
    return found == r.pieces.end() ? nullptr : found->second;
}

void Ask(Piece& piece) {
    piece.stop.store(true);
    if (piece.wake) piece.wake();
}

// Every caller waits until the task has returned, even when another one joins the
// thread: a piece's memory often lives on the stack of the one waiting.
void Join(BackgroundWork work, Piece& piece) {
    const bool own = piece.thread.get_id() == std::this_thread::get_id();
    std::unique_lock hold(piece.lock);
    if (!own) piece.ended.wait(hold, [&] { return piece.finished; });
    if (piece.claimed) return;
    piece.claimed = true;
    hold.unlock();
    // exit() called on a piece's own thread: it cannot wait for itself.
    if (own)
        piece.thread.detach();
    else
        piece.thread.join();
    Registry& r = Pieces();
    std::lock_guard forget(r.lock);
    r.pieces.erase(work);
}

}  // namespace

BackgroundWork StartBackground(BackgroundTask task, std::function<void()> wake) {
    static std::once_flag atExit;
    std::call_once(atExit, [] { std::atexit(StopAllBackground); });
    auto piece = std::make_shared<Piece>();
    piece->wake = std::move(wake);
    Registry& r = Pieces();
    std::lock_guard hold(r.lock);
    try {
        // The thread holds a reference of its own: a piece left by an exit on its own
        // thread outlives the registry's.
        piece->thread = std::thread([piece, task = std::move(task)] {
            task(piece->stop);
            std::lock_guard done(piece->lock);
            piece->finished = true;
            piece->ended.notify_all();
        });
    } catch (const std::system_error&) {
        return 0;
    }
    BackgroundWork work = ++r.last;
    r.pieces.emplace(work, std::move(piece));
    return work;
}

void JoinBackground(BackgroundWork work) {
    if (std::shared_ptr<Piece> piece = Find(work)) Join(work, *piece);
}

void StopBackground(BackgroundWork work) {
    if (std::shared_ptr<Piece> piece = Find(work)) {
        Ask(*piece);
        Join(work, *piece);
    }
}

bool BackgroundRunning(BackgroundWork work) { return work && Find(work); }

void StopAllBackground() {
    std::vector<std::pair<BackgroundWork, std::shared_ptr<Piece>>> all;
    {
        Registry& r = Pieces();
        std::lock_guard hold(r.lock);
        all.assign(r.pieces.begin(), r.pieces.end());
    }
    for (auto& [work, piece] : all) Ask(*piece);
    for (auto& [work, piece] : all) Join(work, *piece);
}
