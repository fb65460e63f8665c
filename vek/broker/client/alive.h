// A watch on a client context. It lets a function carry on after a callback, which may have destroyed the
// client. Watches are local variables, so they nest.
#pragma once

namespace vek {

struct cltpctxt;

/// True until its context is terminated.
class Alive {
public:
    explicit Alive(const cltpctxt* watched);
    ~Alive();
    Alive(const Alive&) = delete;
    Alive& operator=(const Alive&) = delete;

    explicit operator bool() const { return watched_; }

    /// Tells every watch on a context that is being terminated.
    static void end(const cltpctxt* context);

private:
    const cltpctxt* watched_;
    Alive* outer_;
};

} // namespace vek
