#pragma once

#include <unistd.h>

// Closes a file descriptor when it goes; a negative one (a failed open) is left alone.
class cFd
{
public:
    explicit cFd(int fd) : Fd(fd) {}
    ~cFd()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    cFd(const cFd&) = delete;
    cFd& operator=(const cFd&) = delete;
    int Get() const { return Fd; }
    // Takes another descriptor, closing the one held.
    void Reset(int fd = -1)
    {
        if (Fd >= 0 && Fd != fd)
            ::close(Fd);
        Fd = fd;
    }
    // Gives the descriptor away without closing it.
    int Release()
    {
        const int fd = Fd;
        Fd = -1;
        return fd;
    }

private:
    int Fd;
};
