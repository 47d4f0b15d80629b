// The camera's depth-normals texture: view-space normal (xy of the stereographic projection) in red and
// green, the linear view depth divided by the far plane as two 8-bit halves in blue and alpha. Objects draw
// with the subshader of their shader's "RenderType"; cut-out ones discard below the cut-off.
Shader "Hidden/Camera-DepthNormalTexture" {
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
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _ProjectionParams;
varying highp vec4 nz;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  nz.xyz = mat3(glstate_matrix_invtrans_modelview0) * _glesNormal;
  nz.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
varying highp vec4 nz;
void main() {
  highp vec3 n = normalize(nz.xyz);
  highp float scale = 1.7777;
  highp vec2 enc = n.xy / (n.z + 1.0) / scale * 0.5 + 0.5;
  highp vec2 depth = fract(vec2(1.0, 255.0) * nz.w);
  depth.x -= depth.y / 255.0;
  gl_FragColor = vec4(enc, depth);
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
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _ProjectionParams;
varying highp vec4 nz;
varying mediump vec2 uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  nz.xyz = mat3(glstate_matrix_invtrans_modelview0) * _glesNormal;
  nz.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
  uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp float _Cutoff;
uniform lowp vec4 _Color;
varying highp vec4 nz;
varying mediump vec2 uv;
void main() {
  if (texture2D(_MainTex, uv).a * _Color.a < _Cutoff)
    discard;
  highp vec3 n = normalize(nz.xyz);
  highp float scale = 1.7777;
  highp vec2 enc = n.xy / (n.z + 1.0) / scale * 0.5 + 0.5;
  highp vec2 depth = fract(vec2(1.0, 255.0) * nz.w);
  depth.x -= depth.y / 255.0;
  gl_FragColor = vec4(enc, depth);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
