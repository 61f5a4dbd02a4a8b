#version 100
// The picture tinted by the vertex colour; both are premultiplied, so their product is too.
precision mediump float;

uniform sampler2D u_texture;

varying vec4 v_color;
varying vec2 v_texCoord;

void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
