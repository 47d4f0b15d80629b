// The camera's depth texture outside the deferred path: every object whose shader names its "RenderType"
// draws with the subshader of the same type, writing only depth (the colour is a constant the depth format
// drops). Cut-out objects discard where their texture's alpha is below the cut-off.
Shader "Hidden/Camera-DepthTexture" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _Cutoff ("", Float) = 0.5
    _Color ("", Color) = (1,1,1,1)
}
SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
        Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
void main() {
  gl_FragColor = vec4(1.0);
}
#endif
"
            }
        }
    }
}
SubShader {
    Tags { "RenderType" = "TransparentCutout" }
    Pass {
        Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying mediump vec2 uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp float _Cutoff;
uniform lowp vec4 _Color;
varying mediump vec2 uv;
void main() {
  if (texture2D(_MainTex, uv).a * _Color.a < _Cutoff)
    discard;
  gl_FragColor = vec4(1.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
