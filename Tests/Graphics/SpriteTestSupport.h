#pragma once
// Sprites over real textures for the sprite and outline tests: the texture tests' set-up with the sprite
// class registered, and RGBA32 textures filled from the outline tests' text blocks.
#include "Runtime/Graphics/Sprite.h"
#include "Tests/Core/Geometry/OutlineTestSupport.h"

#include <cstring>

#include "TextureTestSupport.h"

class SpriteTest : public TextureTest
{
  protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        AddClassRegistration(Sprite::kClassID, &Sprite::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
    }
    void TearDown() override
    {
        for (Sprite* sprite : sprites)
            DestroySingleObject(sprite);
        sprites.clear();
        TextureTest::TearDown();
    }

    // An RGBA32 texture with the block's pixels, row 0 first.
    Texture2D* MakeBlockTexture(const OutlineTestBlock& block)
    {
        Texture2D* texture = MakeTexture();
        EXPECT_TRUE(texture->InitTexture(block.width, block.height, kTexFormatRGBA32, 0, 1));
        std::memcpy(texture->GetRawImageData(), block.rgba.data(), block.rgba.size());
        return texture;
    }
    // A sprite over the whole texture (or the given rectangle), 100 pixels to the unit, no offset.
    Sprite* MakeSprite(Texture2D* texture, const Rectf& rect)
    {
        Sprite* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemSprites, kCreateObjectDefault));
        sprites.push_back(sprite);
        sprite->GetRenderData().texture = texture;
        sprite->SetRect(rect);
        return sprite;
    }

    std::vector<Sprite*> sprites;
};
