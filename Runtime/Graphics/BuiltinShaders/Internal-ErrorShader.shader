// Drawn in place of any shader that cannot be parsed or has nothing this device can run: flat magenta,
// unlit and unfogged, so the fault is impossible to miss.
Shader "Hidden/Internal-ErrorShader" {
SubShader {
    Fog { Mode Off }
    Pass {
        Lighting Off
        Color (1,0,1,1)
    }
}
Fallback Off
}
