// The lights' halos: camera-facing fans in the light's colour, added over the scene weighted by the radial
// falloff "_HaloFalloff" (its alpha, carried in the fragment's alpha), behind nearer geometry but never hiding
// it. The colour is doubled so that a halo of full strength reaches the light's own colour at its centre.
Shader "Hidden/Internal-Halo" {
Properties {
    _HaloFalloff ("Halo Falloff", 2D) = "black" {}
}
SubShader {
    Tags { "ForceSupported" = "True" "RenderType" = "Overlay" }
    Lighting Off
    Blend SrcAlpha One
    Cull Off
    ZWrite Off
    Fog { Color (0,0,0,0) }
    BindChannels {
        Bind "vertex", vertex
        Bind "color", color
        Bind "TexCoord", texcoord
    }
    Pass {
        SetTexture [_HaloFalloff] {
            Combine primary DOUBLE, primary * texture DOUBLE
        }
    }
}
Fallback Off
}
