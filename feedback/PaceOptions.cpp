/*
 * Reads and writes the switches directly in the preference store, with no cached copy, so a change
 * counts from the next isOn.
 */
#include "feedback/PaceOptions.h"

#include "platform/prefs/Prefs.h"

namespace tenpin::feedback {

bool PaceOptions::isOn(const Key& key) {
    return Prefs::getInt(key.name, key.defaultValue) == 1;
}

void PaceOptions::toggle(const Key& key) {
    set(key, !isOn(key));
}

void PaceOptions::set(const Key& key, bool on) {
    Prefs::setInt(key.name, on ? 1 : 0);
}

}  // namespace tenpin::feedback
