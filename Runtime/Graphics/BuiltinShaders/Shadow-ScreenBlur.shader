// Softens collected screen-space shadows: the centre and the eight disc taps of _BlurOffsets0..7 averaged.
Shader "Hidden/Shadow-ScreenBlur" {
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
  mediump float sum = texture2D(_MainTex, uv).r;
  sum += texture2D(_MainTex, uv + _BlurOffsets0.xy).r;
  sum += texture2D(_MainTex, uv + _BlurOffsets1.xy).r;
  sum += texture2D(_MainTex, uv + _BlurOffsets2.xy).r;
  sum += texture2D(_MainTex, uv + _BlurOffsets3.xy).r;
  sum += texture2D(_MainTex, uv + _BlurOffsets4.xy).r;
  sum += texture2D(_MainTex, uv + _BlurOffsets5.xy).r;
  sum += texture2D(_MainTex, uv + _BlurOffsets6.xy).r;
  sum += texture2D(_MainTex, uv + _BlurOffsets7.xy).r;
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
