#pragma once
// Instrumented test runs (the sanitizers) do the same work many times
// slower; the HTTP engine's time limits stretch by this factor so that a
// slow answer is not taken for a stalled one. 1 unless a test main sets it;
// any thread may read it.
namespace platform::testing {

void setTimeLimitScale(double factor);
double timeLimitScale();

}  // namespace platform::testing
