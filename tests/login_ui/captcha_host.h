#pragma once

// The captcha page's host in these tests; the stand-in browser never reaches it.
inline constexpr char kCaptchaHost[] = "https://captcha.example-service.test";
