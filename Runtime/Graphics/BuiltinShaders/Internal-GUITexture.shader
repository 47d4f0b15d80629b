// Screen textures and immediate-mode images: the texture modulated by the vertex colour, where a colour of
// 0.5 grey leaves it unchanged. Drawn over everything, both faces, blended by alpha.
Shader "Hidden/Internal-GUITexture" {
Properties {
    _MainTex ("Texture", 2D) = "white" {}
}
SubShader {
    Tags { "ForceSupported" = "True" "RenderType" = "Overlay" }
    Lighting Off
    Blend SrcAlpha OneMinusSrcAlpha
    Cull Off
    ZWrite Off
    ZTest Always
    Fog { Mode Off }
    BindChannels {
        Bind "vertex", vertex
        Bind "color", color
        Bind "TexCoord", texcoord
    }
    Pass {
        SetTexture [_MainTex] {
            Combine primary * texture DOUBLE, primary * texture DOUBLE
        }
    }
}
Fallback Off
}
