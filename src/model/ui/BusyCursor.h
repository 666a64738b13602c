#pragma once

// The hourglass for the life of a scope: long work (reading drives, listing folders) shows it and
// the normal cursor comes back on every way out, exceptions included. Scopes may nest.
class cBusyCursor
{
public:
    cBusyCursor();
    ~cBusyCursor();
    cBusyCursor(const cBusyCursor&) = delete;
    cBusyCursor& operator=(const cBusyCursor&) = delete;
};
