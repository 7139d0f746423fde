/*
 * Lifecycle calls append the probe's label and the call's name, such as "a.awake", to a vector the
 * test owns, so probes sharing one vector reveal the order of calls across components. Step calls
 * are counted in any case but noted only while logSteps is set.
 */
#pragma once
// Test components that record the lifecycle calls they receive into a shared journal.
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace tenpin::test {

class Probe : public Component {
  public:
    Probe(std::vector<std::string>& journal, std::string label)
        : journal_(journal), label_(std::move(label)) {}

    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override {
        ++fixedUpdates;
        if (logSteps) {
            note("fixedUpdate");
        }
    }
    void update() override {
        ++updates;
        if (logSteps) {
            note("update");
        }
    }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

    int fixedUpdates = 0;
    int updates = 0;
    bool logSteps = false;

  private:
    void note(const char* what) { journal_.push_back(label_ + "." + what); }
    // Held by reference, so the vector must outlive the probe, whose onDestroy still writes to it.
    std::vector<std::string>& journal_;
    std::string label_;
};

}  // namespace tenpin::test
