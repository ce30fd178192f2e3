#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <utility>

// A function a test installs to act at one moment of the program's work,
// on whichever thread reaches that moment. Empty unless a test installed one.
template <typename Function>
class test_seam
{
public:
    void install(Function function)
    {
        QMutexLocker lock(&m_mutex);
        m_function = std::move(function);
    }
    // A copy, so that the call runs without the lock.
    Function installed() const
    {
        QMutexLocker lock(&m_mutex);
        return m_function;
    }

private:
    mutable QMutex m_mutex;
    Function m_function;
};
