#pragma once

#include <QString>

// The text key of the message a user sees when a dial's link ended in failure
// (NetworkService::DialFailure); empty for no failure.
QString dialFailureTextKey(int failure);
