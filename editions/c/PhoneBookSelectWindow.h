#pragma once

// Edition C's contact picker: the shared picker with edition C's profile. It opens on the modem
// store; switching the store drops every tick; OK hands over the ticked records of the list on
// show, in list order. A reset closes it.

#include "AT_Sublayer/Edition.h"
#include "Module/PB/PhoneBookSelectWindow.h"

namespace zelmora {

class PhoneBookSelectWindow : public ::PhoneBookSelectWindow {
public:
    explicit PhoneBookSelectWindow(NotificationCenter& center, QWidget* parent = nullptr)
        : ::PhoneBookSelectWindow(center, profileFor(Edition::C), parent)
    {
    }
};

} // namespace zelmora
