/*
 * Creates the game state on first use and resets it by assignment, so references stay valid.
 */
#include "game/core/GameManager.hpp"

std::unique_ptr<GameManager> GameManager::instance;

GameManager& GameManager::Instance() {
    if (!instance) instance = std::make_unique<GameManager>();
    return *instance;
}

void GameManager::reset() {
    *this = GameManager{};
}
