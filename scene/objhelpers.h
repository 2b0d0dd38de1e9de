// Helpers the two model-owning render objects share (not for game code).
#pragma once

class CObj;
class CModel;
class CLightPair;

// Bounding sphere from the model's box: centre offset at the box middle, radius half
// the box diagonal. A model without vertices gives a zero sphere.
void SetBoundsFromModel(CObj* object, const CModel* model);
// Multiplies both light colours, channel by channel, by colour / 128.
void ScaleLightColours(CLightPair* lights, const float colour[3]);
