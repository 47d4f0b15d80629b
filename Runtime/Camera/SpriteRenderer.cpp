/*
 * Defines the object transfers that SpriteRenderer declares in its header.
 */
#include "Runtime/Camera/SpriteRenderer.h"

#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"

ZORVA_DEFINE_OBJECT_TRANSFERS(SpriteRenderer)
