#pragma once
// The synthetic humanoid: a 24-bone human with both hands inside an avatar skeleton of 57 nodes, built as an
// avatar constant, and the Avatar asset's stored form around it. The animator tests and the Animator sample
// share it.
//
// The avatar skeleton is a standing figure 1.75 units tall facing +z, every node at its default pose with
// identity local rotation; node ids are the hashes of the node paths below the avatar root ("Hips",
// "Hips/Spine", ...; the root's path is empty). The human skeleton is the root followed by every human bone
// and phalange, in the avatar's order, with the same ids; two nodes of the avatar ("Hips/Spine/Chest/Neck/
// Head/HeadTop" and "Props") are not part of it. Every node that muscles drive has axes (x along the bone),
// the feet included; masses are the defaults.

#include "Runtime/Animation/Velarin/AvatarConstant.h"
#include "Runtime/Serialize/Transfer/SerializationBuffer.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace content
{
constexpr int kSyntheticHumanoidAvatarNodeCount = 57;
constexpr int kSyntheticHumanoidHumanNodeCount = 55;

struct SyntheticHumanoid
{
    velarin::AvatarConstant* constant = nullptr;
    // The avatar's m_TOS: every node id with its path.
    std::vector<std::pair<uint32_t, std::string>> names;
    // Bytes the constant takes from its block (the asset's m_AvatarSize).
    uint32_t size = 0;
};

// Builds the humanoid's constant into allocator (null constant without memory).
SyntheticHumanoid BuildSyntheticHumanoid(velarin::memory::Allocator& allocator);

// The Avatar asset's stored fields: m_Name, m_AvatarSize, m_Avatar and m_TOS.
SerializationBuffer WriteSyntheticHumanoidAvatar(const char* name);
// A serialized file holding that Avatar (class 90) under path ID 1.
SerializationBuffer WriteSyntheticHumanoidAvatarFile(const char* name);
constexpr int32_t kSyntheticHumanoidAvatarPathID = 1;
constexpr int kAvatarClassID = 90;
} // namespace content
