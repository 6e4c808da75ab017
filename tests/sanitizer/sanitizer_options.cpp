// Default sanitizer options for every test, benchmark and game binary of a
// sanitizer build, so a plain run of any of them behaves as under ctest:
// undefined behaviour stops the run, and findings inside system libraries are
// silenced by the checked-in lists beside this file.

#define VADREL_STR2(x) #x
#define VADREL_STR(x) VADREL_STR2(x)
#define SUPPRESSIONS(name) VADREL_STR(VADREL_SANITIZER_DIR) "/" name

extern "C" {

// The runtimes look these up by name; they are declared for no one else.
const char* __asan_default_options();
const char* __lsan_default_options();
const char* __ubsan_default_options();
const char* __tsan_default_options();

__attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1";
}

// The leak check at exit does not scan threads' TLS. The runtime of this
// compiler now and then scans a thread's TLS range while that thread is
// starting or ending (with GL driver threads about) and dies with "Tracer
// caught signal 11", failing a test that passed. No project code keeps heap
// memory reachable only through thread-local storage.
__attribute__((visibility("default"), used)) const char* __lsan_default_options()
{
    return "suppressions=" SUPPRESSIONS("lsan.supp") ":print_suppressions=0:use_tls=0";
}

__attribute__((visibility("default"), used)) const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1:suppressions=" SUPPRESSIONS("ubsan.supp");
}

__attribute__((visibility("default"), used)) const char* __tsan_default_options()
{
    return "halt_on_error=1:second_deadlock_stack=1:suppressions=" SUPPRESSIONS("tsan.supp");
}
}
