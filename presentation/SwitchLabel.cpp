/*
 * Asks isOn at each refresh and rewrites the text only when it differs. Without a label or isOn,
 * the image is not tinted either.
 */
#include "presentation/SwitchLabel.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tenpin {

void SwitchLabel::refresh() {
    if (label == nullptr || !isOn) {
        return;
    }
    const bool on = isOn();
    if (image != nullptr) {
        image->setColor(on ? onColor : offColor);
    }
    std::string text = name + ": " + (on ? onText : offText);
    if (label->text() != text) {
        label->setText(std::move(text));
    }
}

}  // namespace tenpin
