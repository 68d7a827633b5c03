#pragma once
// Everything of the game's window toolkit layer in one include.

#include "AutoSizeLabel.h"
#include "GameLook.h"
#include "GameWindow.h"
#include "PictureDisplay.h"
#include "SystemHooks.h"
