#pragma once
// A connectivity probe answered on this machine: an HTTP server on 127.0.0.1 that answers every
// request "200 OK" with an empty body and closes the connection, on a thread of its own. For
// the soak, whose matched games need the probe to find the network.
#include <atomic>
#include <string>
#include <thread>

namespace tenpin::app {

class LocalProbe {
  public:
    // Listens on `port` (0: any free one). Check listening() before use.
    explicit LocalProbe(int port);
    ~LocalProbe();
    LocalProbe(const LocalProbe&) = delete;
    LocalProbe& operator=(const LocalProbe&) = delete;

    bool listening() const { return listener_ >= 0; }
    // The probe's address, e.g. http://127.0.0.1:18400/generate_204.
    std::string url() const;
    int answered() const { return answered_.load(); }

  private:
    void serve();

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> answered_{0};
    std::thread thread_;
};

}  // namespace tenpin::app
