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

private:
    int Fd;
};
