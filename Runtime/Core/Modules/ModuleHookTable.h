#pragma once
// The optional module hooks the player loop calls (animator, physics, 2D physics, navigation, canvas): every
// entry starts empty and the loop calls only the ones that are set. The table sits below the modules so that
// a module's own class initialisation can install its hooks (the canvas class does); the player reads it.

// The seventeen optional module hooks, in the order of their slots.
struct ModuleHookTable
{
    using Hook = void (*)();
    Hook animatorAfterFixedPhysics = nullptr;   // 0
    Hook animatorLateFrameUpdate = nullptr;     // 1
    Hook animatorFrameUpdate = nullptr;         // 2
    Hook animatorFixedUpdate = nullptr;         // 3
    Hook physicsFixedStep = nullptr;            // 4
    Hook physicsAfterFixedSteps = nullptr;      // 5
    Hook physicsWhileTimeStandsStill = nullptr; // 6
    Hook physicsFrameUpdate = nullptr;          // 7
    Hook physicsBeforeFirstFixedStep = nullptr; // 8
    Hook physics2DAfterFixedSteps = nullptr;    // 9
    Hook physics2DFixedStep = nullptr;          // 10
    Hook navigationUpdate = nullptr;            // 11
    Hook legacyAnimationFixedUpdate = nullptr;  // 12 (the loop does not call it)
    Hook legacyAnimationUpdate = nullptr;       // 13
    Hook canvasUpdate = nullptr;                // 14
    Hook canvasRender = nullptr;                // 15
    Hook canvasFrameStart = nullptr;            // 16
};

ModuleHookTable& GetModuleHookTable();
