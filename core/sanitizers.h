#pragma once
// Which sanitizer this build runs under, told the same way for both
// compilers: GCC defines __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__, clang
// answers __has_feature instead. VADREL_ADDRESS_SANITIZER and
// VADREL_THREAD_SANITIZER are 1 or 0.

#if defined(__SANITIZE_ADDRESS__)
#define VADREL_ADDRESS_SANITIZER 1
#endif
#if defined(__SANITIZE_THREAD__)
#define VADREL_THREAD_SANITIZER 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(VADREL_ADDRESS_SANITIZER)
#define VADREL_ADDRESS_SANITIZER 1
#endif
#if __has_feature(thread_sanitizer) && !defined(VADREL_THREAD_SANITIZER)
#define VADREL_THREAD_SANITIZER 1
#endif
#endif
#ifndef VADREL_ADDRESS_SANITIZER
#define VADREL_ADDRESS_SANITIZER 0
#endif
#ifndef VADREL_THREAD_SANITIZER
#define VADREL_THREAD_SANITIZER 0
#endif
