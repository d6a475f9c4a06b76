#ifndef QNL_ANALYSIS_THREADPOOL_H
#define QNL_ANALYSIS_THREADPOOL_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/// A small pool of threads that share out the tasks of one job at a time: the analyses
/// cost species trees (or pruned subtrees) on every core. Tasks write only their own
/// results, so a job gives the same results whatever the number of threads.
class ThreadPool {
public:
    /// The cores of the machine (at least 1).
    static int Cores();

    /// threads 0 means every core.
    explicit ThreadPool(int threads = 0);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    /// Sets the number of threads a job runs on (0: every core); the threads are made
    /// when a job first needs them.
    void SetThreads(int threads);
    int Threads() const { return threads_; }

    /// Runs task(i, worker) for i = 0 ... count - 1 on the pool's threads and the caller's,
    /// and returns when every task is done. worker (0 ... Threads() - 1) tells which
    /// thread runs the task, so that each can keep working state of its own; the caller
    /// is worker 0. With one thread, or one task, everything runs on the caller's thread
    /// in order. When a task throws, on any thread, no further task is started, and the
    /// first exception is rethrown on the caller once the tasks under way have finished;
    /// the pool can run the next job.
    void Run(int count, const std::function<void(int index, int worker)>& task);

private:
    void start();
    void stop();
    void serve(int worker);
    /// Waits while waiting() holds, for at most kSpin, without sleeping.
    template <class Waiting> static void SpinWhile(Waiting&& waiting);
    /// Takes and runs tasks of the current job until none is left.
    void work(int worker);

    int threads_ = 1;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int, int)>* task_ = nullptr;
    int count_ = 0;
    int next_ = 0;               // the next task to hand out
    int running_ = 0;            // tasks handed out and not yet finished
    std::exception_ptr failure_; // the first exception a task of the job threw
    long job_ = 0;               // number of the current job, so that a worker joins each job once
    bool quit_ = false;
    // The same news without the lock, for a thread that waits a moment before it sleeps: a
    // search posts short jobs back to back, and a thread woken from sleep joins each late.
    std::atomic<long> posted_{0};   // job_, once the job is ready
    std::atomic<bool> over_{false}; // every task of the current job done
    static constexpr std::chrono::microseconds kSpin{200};
};

#endif
