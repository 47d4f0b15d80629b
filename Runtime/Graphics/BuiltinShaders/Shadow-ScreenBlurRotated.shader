// Softens collected screen-space shadows with the disc kernel turned by a different angle at every pixel.
Shader "Hidden/Shadow-ScreenBlurRotated" {
Properties {
    _MainTex ("", 2D) = "white" {}
}
SubShader {
    Pass {
        ZTest Always Cull Off ZWrite Off
        Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
"!!GLES#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying highp vec2 uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _BlurOffsets0;
uniform highp vec4 _BlurOffsets1;
uniform highp vec4 _BlurOffsets2;
uniform highp vec4 _BlurOffsets3;
uniform highp vec4 _BlurOffsets4;
uniform highp vec4 _BlurOffsets5;
uniform highp vec4 _BlurOffsets6;
uniform highp vec4 _BlurOffsets7;
varying highp vec2 uv;
void main() {
  // A per-pixel rotation of the kernel trades its ring pattern for fine noise.
  highp float angle = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) * 6.2831853;
  highp mat2 turn = mat2(cos(angle), sin(angle), -sin(angle), cos(angle));
  mediump float sum = texture2D(_MainTex, uv).r;
  sum += texture2D(_MainTex, uv + turn * _BlurOffsets0.xy).r;
  sum += texture2D(_MainTex, uv + turn * _BlurOffsets1.xy).r;
  sum += texture2D(_MainTex, uv + turn * _BlurOffsets2.xy).r;
  sum += texture2D(_MainTex, uv + turn * _BlurOffsets3.xy).r;
  sum += texture2D(_MainTex, uv + turn * _BlurOffsets4.xy).r;
  sum += texture2D(_MainTex, uv + turn * _BlurOffsets5.xy).r;
  sum += texture2D(_MainTex, uv + turn * _BlurOffsets6.xy).r;
  sum += texture2D(_MainTex, uv + turn * _BlurOffsets7.xy).r;
  gl_FragColor = vec4(sum / 9.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
