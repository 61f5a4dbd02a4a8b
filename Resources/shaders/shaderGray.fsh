#version 100
// The picture in shades of grey: its luma (Rec. 601 weights) in every channel, then the vertex
// colour's tint and opacity. Luma is linear, so premultiplied colours stay premultiplied.
precision mediump float;

uniform sampler2D u_texture;

varying vec4 v_color;
varying vec2 v_texCoord;

void main() {
    vec4 picture = texture2D(u_texture, v_texCoord);
    float luma = dot(picture.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(luma, luma, luma, picture.a) * v_color;
}
