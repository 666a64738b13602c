#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

// Acts on the modal window of type T once it is open (the call that opens it follows this one).
template <class T> void WhenModalOpen(std::function<void(T&)> act)
{
    QTimer::singleShot(0, [act] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        act(*window);
    });
}
