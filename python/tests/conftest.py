"""What the module's tests share."""
import pytest
import quarn


@pytest.fixture(scope="module")
def water():
    return quarn.load("WATER")
