#pragma once

#include <pthread.h>

namespace quarrow {

// A mutex that spins a little before it sleeps: for locks held a few hundred nanoseconds by many
// threads, where a sleep and a wake-up cost more than the wait.
class TAdaptiveMutex {
 public:
  TAdaptiveMutex() {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ADAPTIVE_NP);
    pthread_mutex_init(&FMutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
  }
  ~TAdaptiveMutex() { pthread_mutex_destroy(&FMutex); }
  TAdaptiveMutex(const TAdaptiveMutex&) = delete;
  TAdaptiveMutex& operator=(const TAdaptiveMutex&) = delete;

  void lock() { pthread_mutex_lock(&FMutex); }
  bool try_lock() { return pthread_mutex_trylock(&FMutex) == 0; }
  void unlock() { pthread_mutex_unlock(&FMutex); }

 private:
  pthread_mutex_t FMutex;
};

}  // namespace quarrow
