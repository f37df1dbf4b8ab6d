#pragma once

namespace corvane::test {

/// A loopback port that is bound but never listens while the object lives: a connection
/// to it is refused, and no other program can take the port meanwhile.
class DeadPort {
public:
    DeadPort();
    ~DeadPort();
    DeadPort(const DeadPort&) = delete;
    DeadPort& operator=(const DeadPort&) = delete;

    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

} // namespace corvane::test
