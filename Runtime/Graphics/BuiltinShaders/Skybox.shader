// The six-sided skybox: one pass per face of the sky cube, in the order the skybox draws them (+z, -z, +x,
// -x, +y, -y), each showing its own texture tinted by _Tint (0.5 grey leaves the texture as it is). Drawn behind
// everything, without depth writes or fog.
Shader "RenderFX/Skybox" {
Properties {
    _Tint ("Tint Color", Color) = (.5, .5, .5, .5)
    _FrontTex ("Front [+Z]", 2D) = "white" {}
    _BackTex ("Back [-Z]", 2D) = "white" {}
    _LeftTex ("Left [+X]", 2D) = "white" {}
    _RightTex ("Right [-X]", 2D) = "white" {}
    _UpTex ("Up [+Y]", 2D) = "white" {}
    _DownTex ("Down [-Y]", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Background" "RenderType" = "Background" }
    Cull Off
    ZWrite Off
    Fog { Mode Off }
    Lighting Off
    Color [_Tint]
    BindChannels {
        Bind "vertex", vertex
        Bind "texcoord", texcoord
    }
    Pass {
        SetTexture [_FrontTex] {
            constantColor [_Tint]
            Combine texture * constant DOUBLE, texture * constant
        }
    }
    Pass {
        SetTexture [_BackTex] {
            constantColor [_Tint]
            Combine texture * constant DOUBLE, texture * constant
        }
    }
    Pass {
        SetTexture [_LeftTex] {
            constantColor [_Tint]
            Combine texture * constant DOUBLE, texture * constant
        }
    }
    Pass {
        SetTexture [_RightTex] {
            constantColor [_Tint]
            Combine texture * constant DOUBLE, texture * constant
        }
    }
    Pass {
        SetTexture [_UpTex] {
            constantColor [_Tint]
            Combine texture * constant DOUBLE, texture * constant
        }
    }
    Pass {
        SetTexture [_DownTex] {
            constantColor [_Tint]
            Combine texture * constant DOUBLE, texture * constant
        }
    }
}
Fallback Off
}
