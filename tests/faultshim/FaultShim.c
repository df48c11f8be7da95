/* A preloaded library for the end-to-end tests: makes the N-th write, fsync or rename on a file
 * whose path holds a given text fail with a given errno, and writes how many such calls the
 * program made to a file at exit, so that a test can fail every call of a save in turn.
 *   REEFSPIN_FAULT_OP=write|fsync|rename  REEFSPIN_FAULT_AT=N  REEFSPIN_FAULT_ERRNO=28
 *   REEFSPIN_FAULT_PATH=progress.db       REEFSPIN_FAULT_COUNT=/tmp/count.txt
 *   REEFSPIN_FAULT_STICKY=1: every such call from the N-th on fails (a disk that stays full). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static int gOp = -1; /* 0 write, 1 fsync, 2 rename */
static long gAt = 0, gCalls = 0;
static int gErrno = EIO;
static int gSticky = 0;
static const char* gPath = "";

__attribute__((constructor)) static void Init(void) {
    const char* op = getenv("REEFSPIN_FAULT_OP");
    if (!op) return;
    gOp = strcmp(op, "write") == 0 ? 0 : strcmp(op, "fsync") == 0 ? 1 : strcmp(op, "rename") == 0 ? 2 : -1;
    const char* at = getenv("REEFSPIN_FAULT_AT");
    gAt = at ? atol(at) : 0;
    const char* e = getenv("REEFSPIN_FAULT_ERRNO");
    gErrno = e ? atoi(e) : EIO;
    const char* p = getenv("REEFSPIN_FAULT_PATH");
    gPath = p ? p : "";
    const char* sticky = getenv("REEFSPIN_FAULT_STICKY");
    gSticky = sticky && strcmp(sticky, "1") == 0;
}

__attribute__((destructor)) static void Report(void) {
    const char* file = getenv("REEFSPIN_FAULT_COUNT");
    if (gOp < 0 || !file) return;
    FILE* f = fopen(file, "w");
    if (!f) return;
    fprintf(f, "%ld\n", gCalls);
    fclose(f);
}

static int Matches(const char* path) { return path && strstr(path, gPath) != NULL; }

static int FdMatches(int fd) {
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0) return 0;
    target[n] = '\0';
    return Matches(target);
}

/* True when this call is the one to fail. */
static int Fails(int op, int matches) {
    if (op != gOp || !matches) return 0;
    ++gCalls;
    if (gSticky ? gCalls < gAt : gCalls != gAt) return 0;
    errno = gErrno;
    return 1;
}

typedef ssize_t (*WriteFn)(int, const void*, size_t);
typedef ssize_t (*PwriteFn)(int, const void*, size_t, off_t);
typedef int (*SyncFn)(int);
typedef int (*RenameFn)(const char*, const char*);

/* The next definition of `name` (the C library's); a function pointer read from dlsym's word. */
static void Next(const char* name, void* fn, size_t size) {
    void* sym = dlsym(RTLD_NEXT, name);
    memcpy(fn, &sym, size);
}

ssize_t write(int fd, const void* buf, size_t n) {
    static WriteFn real;
    if (!real) Next("write", &real, sizeof real);
    if (gOp == 0 && Fails(0, FdMatches(fd))) return -1;
    return real(fd, buf, n);
}
ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
    static PwriteFn real;
    if (!real) Next("pwrite", &real, sizeof real);
    if (gOp == 0 && Fails(0, FdMatches(fd))) return -1;
    return real(fd, buf, n, at);
}
ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at) {
    static PwriteFn real;
    if (!real) Next("pwrite64", &real, sizeof real);
    if (gOp == 0 && Fails(0, FdMatches(fd))) return -1;
    return real(fd, buf, n, at);
}
int fsync(int fd) {
    static SyncFn real;
    if (!real) Next("fsync", &real, sizeof real);
    if (gOp == 1 && Fails(1, FdMatches(fd))) return -1;
    return real(fd);
}
int fdatasync(int fd) {
    static SyncFn real;
    if (!real) Next("fdatasync", &real, sizeof real);
    if (gOp == 1 && Fails(1, FdMatches(fd))) return -1;
    return real(fd);
}
int rename(const char* from, const char* to) {
    static RenameFn real;
    if (!real) Next("rename", &real, sizeof real);
    if (gOp == 2 && Fails(2, Matches(from) || Matches(to))) return -1;
    return real(from, to);
}
