// The lab cleaning game's folder of the sample game (SampleLabClean.cpp).
#pragma once

struct SSampleGame;

bool BuildLabClean(const SSampleGame& game);
