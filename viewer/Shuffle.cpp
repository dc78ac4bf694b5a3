// SPDX-License-Identifier: MIT
#include "viewer/Shuffle.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "viewer/Application.h"
#include "viewer/Navigation.h"

namespace {

struct Round {
    std::vector<std::string> paths;  // by path: the list may change while a round runs
    size_t next = 0;
    std::mt19937 random{std::random_device{}()};
};

Round& TheRound() {
    static Round round;
    return round;
}

// A new order of the whole list; it does not begin with the photo on screen, which the
// round before may have ended with.
void NewRound(Round& round) {
    round.paths.clear();
    round.next = 0;
    for (int index = 0; index < PhotoList.GetCount(); ++index) round.paths.emplace_back(PhotoList.GetAt(index).GetText());
    std::shuffle(round.paths.begin(), round.paths.end(), round.random);
    if (round.paths.size() > 1 && round.paths.front() == ShownPhoto.GetText()) {
        std::uniform_int_distribution<size_t> other(1, round.paths.size() - 1);
        std::swap(round.paths.front(), round.paths[other(round.random)]);
    }
}

}  // namespace

bool ShuffledNext(int effect) {
    MainLog.Log(LOG_DEBUG, "Next");
    Round& round = TheRound();
    // Photos that left the list since the round began are passed over; a photo that came
    // since waits for the next round.
    for (int attempt = 0; attempt < 2; ++attempt) {
        while (round.next < round.paths.size()) {
            int index = IndexOfPhoto(round.paths[round.next++].c_str());
            if (index >= 0) {
                CurrentIndex = index;
                return ShowPhoto(effect);
            }
        }
        NewRound(round);
    }
    return ShowPhoto(effect);
}

void SeedShuffle(uint32_t seed) {
    Round& round = TheRound();
    round.random.seed(seed);
    round.paths.clear();
    round.next = 0;
}
