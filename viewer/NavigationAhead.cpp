// SPDX-License-Identifier: MIT
#include "viewer/NavigationAhead.h"

#include "pictures/DecoderModule.h"
#include "platform/background.h"
#include "platform/idle.h"
#include "viewer/Application.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <vector>

namespace {

struct Job {
    std::string path;
    int width = 0, height = 0;
    bool autoRotate = false;
    enum State { Queued, Working, Ready, Failed } state = Queued;
    bool wanted = true;  // false: dropped while the worker was on it
    PreparedPhoto photo;

    bool Is(const char* p, int w, int h, bool turn) const {
        return path == p && width == w && height == h && autoRotate == turn;
    }
};

class Worker {
public:
    ~Worker() { Stop(); }

    void Plan(const std::vector<std::string>& paths, int width, int height, bool autoRotate) {
        std::unique_lock lock(mutex_);
        for (Job& job : jobs_) job.wanted = false;
        for (const std::string& path : paths) {
            // The job in the worker's hands may be wanted again.
            auto found = std::find_if(jobs_.begin(), jobs_.end(),
                                      [&](const Job& job) { return job.Is(path.c_str(), width, height, autoRotate); });
            if (found != jobs_.end()) {
                found->wanted = true;
                continue;
            }
            Job job;
            job.path = path;
            job.width = width;
            job.height = height;
            job.autoRotate = autoRotate;
            jobs_.push_back(std::move(job));
        }
        // What is no longer wanted goes now, except the job the worker holds.
        for (const Job& job : jobs_)
            if (!job.wanted && job.state == Job::Working) abandon_ = true;
        jobs_.remove_if([](const Job& job) { return !job.wanted && job.state != Job::Working; });
        if (!jobs_.empty() && !Start()) jobs_.clear();
        wake_.notify_all();
    }

    // While held, the worker starts nothing new.
    void Hold(bool held) {
        {
            std::lock_guard lock(mutex_);
            held_ = held;
        }
        wake_.notify_all();
    }

    bool Take(const char* path, int width, int height, bool autoRotate, PreparedPhoto& prepared) {
        std::unique_lock lock(mutex_);
        Job* job = Find(path, width, height, autoRotate);
        if (!job) {
            DropAll();
            return false;
        }
        // Waiting pays when the worker is on this photo or has nothing before it.
        auto busyElsewhere = [&] {
            for (const Job& other : jobs_)
                if (other.state == Job::Working && &other != job) return true;
            return false;
        };
        if (job->state == Job::Queued && (busyElsewhere() || held_)) {
            DropAll();
            return false;
        }
        // An idle worker takes the first job queued: this one.
        if (job->state == Job::Queued) jobs_.splice(jobs_.begin(), jobs_, Where(job));
        done_.wait(lock, [&] { return job->state == Job::Ready || job->state == Job::Failed; });
        bool ready = job->state == Job::Ready;
        if (ready) prepared = std::move(job->photo);
        // What the move did not ask for is planned anew once it is over.
        DropAll();
        FileStamp now;
        if (!ready || !StampFile(path, now) || !(now == prepared.stamp)) return false;
        taken_++;
        return true;
    }

    void Wait() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] {
            if (held_) return true;  // nothing starts before the program is idle
            for (const Job& job : jobs_)
                if (job.state == Job::Queued || job.state == Job::Working) return false;
            return true;
        });
    }

    void Stop() {
        StopBackground(work_);
        work_ = 0;
        Drop();  // also when no thread ran: nothing stays held or queued
    }

    int Taken() const { return taken_; }

private:
    Job* Find(const char* path, int width, int height, bool autoRotate) {
        for (Job& job : jobs_)
            if (job.wanted && job.Is(path, width, height, autoRotate)) return &job;
        return nullptr;
    }

    std::list<Job>::iterator Where(const Job* job) {
        for (auto it = jobs_.begin(); it != jobs_.end(); ++it)
            if (&*it == job) return it;
        return jobs_.end();
    }

    // The job the worker holds is dropped when it hands it back.
    void DropAll() {
        for (Job& job : jobs_) {
            job.wanted = false;
            if (job.state == Job::Working) abandon_ = true;
        }
        jobs_.remove_if([](const Job& job) { return job.state != Job::Working; });
    }

    bool Start() {
        if (BackgroundRunning(work_)) return true;
        work_ = StartBackground([this](const std::atomic<bool>& stop) { Run(stop); }, [this] { Drop(); });
        return work_ != 0;
    }

    // Whoever stops the worker (this or the platform) drops all it was asked for.
    void Drop() {
        {
            std::lock_guard lock(mutex_);
            abandon_ = true;
            held_ = false;
            jobs_.clear();  // the one in the worker's hands is its own copy
        }
        wake_.notify_all();
        done_.notify_all();
    }

    void Run(const std::atomic<bool>& stop) {
        std::unique_lock lock(mutex_);
        while (!stop) {
            Job* next = nullptr;
            for (Job& job : jobs_)
                if (job.state == Job::Queued && !held_) {
                    next = &job;
                    break;
                }
            if (!next) {
                wake_.wait(lock);
                continue;
            }
            next->state = Job::Working;
            abandon_ = false;
            const std::string path = next->path;
            const int width = next->width, height = next->height;
            const bool autoRotate = next->autoRotate;
            lock.unlock();
            PreparedPhoto photo;
            const bool ok = PreparePhoto(path.c_str(), width, height, autoRotate, &abandon_, photo);
            lock.lock();
            // The job may have been dropped meanwhile; list nodes stay where they are.
            auto it = Where(next);
            if (it != jobs_.end()) {
                if (!it->wanted) {
                    jobs_.erase(it);
                } else if (!ok && abandon_) {
                    it->state = Job::Queued;  // dropped and then asked for again
                } else {
                    it->state = ok ? Job::Ready : Job::Failed;
                    if (ok) it->photo = std::move(photo);
                }
            }
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::list<Job> jobs_;  // nodes keep their address while the worker works on one
    BackgroundWork work_ = 0;
    std::atomic<bool> abandon_{false};  // the job in the worker's hands is no longer wanted
    int taken_ = 0;
    bool held_ = false;
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

void ReleaseHeld() {
    SetIdleHandler(nullptr);
    TheWorker().Hold(false);
}

bool AheadWanted() {
    const char* setting = std::getenv("GLIMMERDECK_AHEAD");
    return !setting || std::strcmp(setting, "0") != 0;
}

}  // namespace

void PlanAhead(bool backwards) {
    const int count = PhotoList.GetCount();
    if (!AheadWanted() || count < 2) {
        TheWorker().Plan({}, 0, 0, false);
        return;
    }
    const char* next = PhotoList.GetAt(CurrentIndex + 1 >= count ? 0 : CurrentIndex + 1).GetText();
    const char* previous = PhotoList.GetAt(CurrentIndex - 1 < 0 ? count - 1 : CurrentIndex - 1).GetText();
    const bool both = SlideShowTimeOut <= 0;
    if (!both) backwards = false;
    // At start-up the control has no size yet; it is about to fill the screen. The
    // work waits until the first photo is on it, so that the launch is not slowed.
    int width = MainImage.GetWidth(), height = MainImage.GetHeight();
    if (width <= 0 || height <= 0) {
        width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
        TheWorker().Hold(true);
        SetIdleHandler(ReleaseHeld);
    }
    // The worker decodes every format but JPEG through the decoder module, found here on
    // the thread that owns the handles.
    ReadyDecoderModule();
    std::vector<std::string> paths{backwards ? previous : next};
    if (both) paths.push_back(backwards ? next : previous);
    TheWorker().Plan(paths, width, height, MainImage.Picture.AutoRotate);
}

bool TakeAhead(const char* path, int width, int height, bool autoRotate, PreparedPhoto& prepared) {
    return AheadWanted() && TheWorker().Take(path, width, height, autoRotate, prepared);
}

void DropAhead() { TheWorker().Plan({}, 0, 0, false); }

void StopAhead() { TheWorker().Stop(); }

void WaitAhead() { TheWorker().Wait(); }

int AheadTaken() { return TheWorker().Taken(); }
