// The driver's lock: recursive (the holder may take it again, each take
// needing its own unlock), waiting without a time-out, and taken over by the
// next waiter when its holder's thread ended without unlocking it.
#pragma once

#include <pthread.h>

class Mutex {
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex &) = delete;
    Mutex &operator=(const Mutex &) = delete;

    void lock();
    // Takes the lock only when that needs no waiting; true when taken.
    bool tryLock();
    void unlock();

private:
    pthread_mutex_t mutex;
    bool usable = false;  // false when it could not be made: then it locks nothing
};

// Holds a Mutex for the life of the guard.
class MutexLock {
public:
    explicit MutexLock(Mutex &mutex) : mutex(mutex) { mutex.lock(); }
    ~MutexLock() { mutex.unlock(); }
    MutexLock(const MutexLock &) = delete;
    MutexLock &operator=(const MutexLock &) = delete;

private:
    Mutex &mutex;
};
