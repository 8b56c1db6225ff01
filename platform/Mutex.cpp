#include "Mutex.h"

#include <cerrno>

Mutex::Mutex()
{
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0)
        return;
    // Robust: a holder that dies hands the lock to the next waiter instead of
    // leaving every later caller blocked.
    usable = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) == 0 &&
             pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) == 0 &&
             pthread_mutex_init(&mutex, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
}

Mutex::~Mutex()
{
    if (usable)
        pthread_mutex_destroy(&mutex);
}

void Mutex::lock()
{
    if (!usable)
        return;
    // The dead holder's data is the caller's to judge; the lock itself is
    // made whole again and now belongs to this thread.
    if (pthread_mutex_lock(&mutex) == EOWNERDEAD)
        pthread_mutex_consistent(&mutex);
}

bool Mutex::tryLock()
{
    if (!usable)
        return true;
    int answer = pthread_mutex_trylock(&mutex);
    if (answer == EOWNERDEAD) {
        pthread_mutex_consistent(&mutex);
        return true;
    }
    return answer == 0;
}

void Mutex::unlock()
{
    if (usable)
        pthread_mutex_unlock(&mutex);
}
